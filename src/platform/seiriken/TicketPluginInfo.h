#pragma once

#include <cstdint>

// What a ticket plug-in can print, as the helper library reports it: fourteen
// signed 32-bit values. The "prints" fields count as yes only when exactly 1.
struct TicketPluginInfo {
    int32_t header = 0;
    int32_t previewWidth = 0;
    int32_t previewHeight = 0;
    int32_t printsDate = 0;
    int32_t printsTime = 0;
    int32_t printsRouteNumber = 0;
    int32_t printsStopName = 0;
    int32_t printsBarcodes = 0;
    int32_t barcodeCount = 0;
    int32_t routeMax = 0;
    int32_t barcodeScheme = 0;  // 1: serial numbering; else route number + round-trip flag
    int32_t stopMin = 0;
    int32_t stopMax = 0;
    int32_t companyCount = 0;
};
static_assert(sizeof(TicketPluginInfo) == 56, "the record the library fills is 56 bytes");
