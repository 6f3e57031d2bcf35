// Site survey: a scan of the networks in range and its result.

#include "platform/qv12app/qv12app.h"

#include <algorithm>

#include "platform/qv12app/export_helpers.h"
#include "platform/qv12app/site_survey.h"

using namespace qv;

// Station firmware scans; access-point firmware only refreshes its station list,
// which is always current here.
int32_t VBWLSiteSurveyStart(WLAdapterInfo* info)
{
    return onAdapter("VBWLSiteSurveyStart", info, {}, [](AdapterCall& call) {
        if (call.adapter.accessPointFirmware)
            call.adapter.survey.clear();
        else
            call.adapter.survey = scanNetworks(call.worldAdapter, call.world, call.nowMs);
        return 0;
    });
}

// Fills at most capacity entries (16 at most) from the last scan.
int32_t VBWLRetrieveSiteSurveyData(WLAdapterInfo* info, NDIS_802_11_BSSID_LIST* list, int32_t capacity)
{
    return onAdapter("VBWLRetrieveSiteSurveyData", info, {std::to_string(capacity)}, [&](AdapterCall& call) {
        if (!list || capacity < 0)
            return -1;
        const auto& survey = call.adapter.survey;
        const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(capacity), kSiteSurveyCapacity);
        const std::size_t count = std::min(survey.size(), room);
        std::copy_n(survey.begin(), count, list->Bssid);
        list->NumberOfItems = static_cast<uint32_t>(count);
        return 0;
    });
}
