// libFuzzer: the input-script parser.
#include "fuzz/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputs::ParseScript(data, size);
    return 0;
}
