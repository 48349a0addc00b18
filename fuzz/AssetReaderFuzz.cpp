// libFuzzer: the asset readers, one file's text at a time.
#include "fuzz/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputs::ReadAsset(data, size);
    return 0;
}
