// The test dialogs' entry points: each runs its dialog modally, with no owner
// window, and returns when the user has closed it.

#include "packettest/quadrel.h"

#include "packettest/dialog_host.h"
#include "packettest/rx_dialog.h"
#include "packettest/tx_dialog.h"
#include "packettest/two_way_dialog.h"

namespace {

template <typename Dialog>
void showDialog(WLAdapterInfo* adapter)
{
    quadrel::runOnGuiThread([adapter] {
        forms::QtDialogs messages;
        Dialog dialog(adapter, messages);
        if (dialog.OnInitDialog())
            dialog.exec();
    });
}

} // namespace

void QVTxShowDlg(WLAdapterInfo* adapter)
{
    showDialog<CTxDlg>(adapter);
}

void QVRxShowDlg(WLAdapterInfo* adapter)
{
    showDialog<CRxDlg>(adapter);
}

void QV2WayShowDlg(WLAdapterInfo* adapter)
{
    showDialog<C2WayDlg>(adapter);
}
