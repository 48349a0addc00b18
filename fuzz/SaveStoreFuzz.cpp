// libFuzzer: the save store opening and loading a damaged save file and its log.
#include "fuzz/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputs::OpenSave(data, size);
    return 0;
}
