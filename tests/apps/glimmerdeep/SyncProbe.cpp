// Preloaded into the real game by a test, this library notes every rename and every fsync the game makes,
// in order, into the file GLIMMERDEEP_SYNC_PROBE_LOG names: "rename FROM TO" and "fsync folder PATH" or
// "fsync file PATH". The calls themselves go on to the system unchanged.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void note(const std::string& line) {
    const char* path = std::getenv("GLIMMERDEEP_SYNC_PROBE_LOG");
    if (path == nullptr)
        return;
    if (std::FILE* log = std::fopen(path, "a")) {
        std::fputs((line + "\n").c_str(), log);
        std::fclose(log);
    }
}

std::string pathOf(int fd) {
    char target[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string("?");
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    struct stat info {};
    const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    note(std::string("fsync ") + (folder ? "folder " : "file ") + pathOf(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    note(std::string("rename ") + from + " " + to);
    return real(from, to);
}
