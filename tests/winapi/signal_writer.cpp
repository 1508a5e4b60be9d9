// A writer that gets SIGTERM in the middle of a save, run in a process of its
// own so that the handlers it meets are set up from scratch. Usage:
// signal_writer MODE TARGET, where MODE names what handles SIGTERM before
// the saver's cleanup: "none", "carry-on" (a handler that returns) or
// "ends-itself" (a handler that restores the default and raises), or
// "while-creating" (the signal arrives as the temporary file is made).
// Exit status 0: the save went through after the signal.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/winapi/files/atomic_file.h"
#include "platform/winapi/files/named_temporaries.h"

namespace {

volatile sig_atomic_t seen = 0;

void carryOn(int)
{
    seen = 1;
}

void endsItself(int number)
{
    signal(number, SIG_DFL);
    raise(number);
}

int createThenSignal(const char* path)
{
    const int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    raise(SIGTERM);
    return fd;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 64;
    }
    const std::string mode = argv[1];
    const std::string target = argv[2];
    if (mode == "while-creating") {
        std::string path;
        createNamedTemporary(target.substr(0, target.rfind('/')), path, createThenSignal);
        return 0;
    }
    if (mode == "carry-on") {
        signal(SIGTERM, carryOn);
    } else if (mode == "ends-itself") {
        signal(SIGTERM, endsItself);
    } else if (mode != "none") {
        return 64;
    }
    AtomicFile::forceNamedTemporary(true);
    AtomicFile file;
    std::string error;
    if (!file.open(target, error) || !file.write("new", error)) {
        return 2;
    }
    raise(SIGTERM);
    if (!file.commit(error)) {
        const ssize_t ignored = write(2, error.c_str(), error.size());
        (void)ignored;
        return 1;
    }
    return mode == "carry-on" && seen == 1 ? 0 : 3;
}
