// libFuzzer entry point over the request decoding (clang only): any violated check aborts.
#include "fuzz/RequestFuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static rankd::testing::RequestFuzzer fuzzer;
    std::string fault = fuzzer.feed(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "request fuzz: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
