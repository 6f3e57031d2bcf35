// Temporary: handlers whose area is still being written. Each area deletes its
// own block when its file defines the handlers. This file goes when it is empty.

#include "core/main_form.h"

// window load, selection, hot-plug
void MainForm::Form_Load() {}
void MainForm::Form_QueryUnload(int16_t&, int16_t) {}
void MainForm::Submit_Click() {}
void MainForm::Command4_Click() {}
void MainForm::HelpButton_Click() {}
void MainForm::AboutA_Click() {}
void MainForm::ViewAvailableNetworkA_Click() {}
void MainForm::Exitprg_Click() {}
void MainForm::AdapterList_Click() {}
void MainForm::DetectCardOffTimer_Timer() {}
void MainForm::DetectCardOnTimer_Timer() {}
