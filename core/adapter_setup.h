#pragma once

// Steps that window load and the arrival check share when they take the
// accepted adapters into use.

#include <cstdint>

class MainForm;

// AdapterList shows the descriptions of the accepted adapters in gAdapterMap
// order, no entry selected; gAdapterMap16 mirrors their map entries.
void fillAdapterList(MainForm& form);

// The selected adapter's driver key gets an empty Keys\Key1 to Key4 where the
// value is missing; values present are left alone.
void createMissingKeyValues(MainForm& form);
// The same for Preamble, created as "3" (automatic).
void createMissingPreamble(MainForm& form);

// Profilename lists the stored profiles and selects the active one; with no
// active profile, a profile "Default" is created from the working settings.
void loadProfileList(MainForm& form);
