#pragma once

// Tab 5, Advanced: the station's fragmentation and RTS/CTS thresholds,
// authentication type and preamble type.

#include <QWidget>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// A threshold slider at this value turns its threshold off.
inline constexpr int kThresholdOff = 2305;

enum class ThresholdKind { Fragmentation, RtsCts };

// Sets the slider's range and steps for its kind, puts it at kThresholdOff, and
// lays out the title above the slider and the value label beside it, from row on.
// Shared by the Advanced page and the access-point page.
void addThresholdRows(QGridLayout* grid, int row, ThresholdKind kind, QLabel* title,
                      QSlider* slider, QLabel* value);

class AdvancedPage : public QWidget {
    Q_OBJECT

public:
    explicit AdvancedPage(QWidget* parent = nullptr);

    QGroupBox* Frame6;
    QLabel* lblFragmentTitle;
    QSlider* SetFragment;
    QLabel* lblFragment;
    QLabel* lblCTSRTSTitle;
    QSlider* SetRTS_CTS;
    QLabel* lblRTS_CTS;

    // The authentication and preamble lists with their labels.
    QGroupBox* frameSecurity;
    QLabel* Label6;
    QComboBox* AuthMode;
    QLabel* Label14;
    QComboBox* Preamble;

    QPushButton* cmdAdvRestore;
    QPushButton* cmdAdvUndo;
    QPushButton* cmdAdvApply;
};
