#pragma once

#include <cstdint>

// What a ticket plug-in can print, as the helper library reports it: fourteen
// signed 32-bit values. The "Can" fields count as yes only when exactly 1.
struct PlgInfo {
    int32_t PlgHead = 0;
    int32_t PrevWidth = 0;
    int32_t PrevHeight = 0;
    int32_t CanDate = 0;
    int32_t CanTime = 0;
    int32_t CanRouteNo = 0;
    int32_t CanStopName = 0;
    int32_t CanBarcode = 0;
    int32_t BarcodeCount = 0;
    int32_t RouteMax = 0;
    int32_t BarcodeScheme = 0;  // 1: serial numbering; else route number + round-trip flag
    int32_t StopMin = 0;
    int32_t StopMax = 0;
    int32_t CorpCount = 0;
};
static_assert(sizeof(PlgInfo) == 56, "the record the library fills is 56 bytes");
