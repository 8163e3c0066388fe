// libFuzzer entry point over the reply decoders (built with clang only).
#include "DecodeAnyReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    netlib_test::decodeAnyReply(data, size);
    return 0;
}
