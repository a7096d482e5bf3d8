#pragma once
// A 2 x 2 PNG file as property text writes picture data (hex digits).
#define KELVO_TEST_PNG                                                                                       \
    "89504E470D0A1A0A0000000D494844520000000200000002080600000072B60D240000001149444154789C63F8CFC00042FF19" \
    "600C0043CE07F958ED66A00000000049454E44AE426082"
