/*
 * Helpers that turn a program run or a screenshot into values a test can compare. One path renders
 * a reference picture through a PNG on disk; another takes a tick count out of captured error
 * text, which can choose the reference to render. The rest work on pictures in memory: measuring
 * lit runs, boxing and cropping pixels, and saving a shot.
 */
#include "tests/wayland/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

OutputPicture rendered(CompositorSession& session, int width, int height, long ticks) {
    OutputPicture picture;
    char pattern[] = "/tmp/lumivex-render-XXXXXX";
    // mkstemp reserves a unique name; the picture goes to that name plus .png, so both files are
    // unlinked at the end.
    int fd = mkstemp(pattern);
    if (fd < 0) return picture;
    close(fd);
    std::string path = std::string(pattern) + ".png";
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (session.run({kLumivex, "--render", path, "--size", size, "--ticks", std::to_string(ticks), "--clock",
                     "1000"},
                    30))
        readPng(path, picture);
    unlink(path.c_str());
    unlink(pattern);
    return picture;
}

long reportedTicks(const std::string& errors) {
    long ticks = -1;
    std::size_t at = errors.find("lumivex: ticks ");
    // With no number after the text, sscanf leaves ticks at -1.
    if (at != std::string::npos) std::sscanf(errors.c_str() + at, "lumivex: ticks %ld", &ticks);
    return ticks;
}

LitRuns litRuns(const OutputPicture& picture, bool along_rows) {
    std::map<int, int> lengths;
    LitRuns runs;
    const int lines = along_rows ? picture.height : picture.width;
    const int length = along_rows ? picture.width : picture.height;
    for (int line = 0; line < lines; ++line) {
        int run = 0;
        // The step at i == length counts as unlit, so a run reaching the edge is closed too: lit
        // pixels 637 to 639 of 640 end at i = 640 as a run of 3.
        for (int i = 0; i <= length; ++i) {
            const bool lit = i < length && (along_rows ? picture.at(i, line) : picture.at(line, i)) != kBlack;
            if (lit) {
                ++run;
                continue;
            }
            if (run == 0) continue;
            ++lengths[run];
            ++runs.total;
            if (run == 3) ++runs.threes;
            const bool at_edge = i == length || i - run == 0 || line == 0 || line == lines - 1;
            if (run < 3 && !at_edge) ++runs.short_inside;
            run = 0;
        }
    }
    int best_count = 0;
    // The map goes from short to long and only a higher count replaces the best, so on a tie the
    // shorter length wins.
    for (const auto& [run, count] : lengths)
        if (count > best_count) runs.most_common = run, best_count = count;
    return runs;
}

void keepShot(const std::string& name, const OutputPicture& picture) {
    const char* folder = std::getenv("LUMIVEX_TEST_SHOTS");
    if (!folder || !*folder) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = test ? std::string(test->test_suite_name()) + "." + test->name() + "-" : "";
    // Parameterized test names contain slashes, which would be read as folders in the path.
    for (char& c : prefix)
        if (c == '/') c = '_';
    writePpm(std::string(folder) + "/" + prefix + name + ".ppm", picture);
}

// waitpid gives 0 only for a child that has not ended; finding it ended also reaps it, so its exit
// status cannot be collected afterwards.
bool running(const Program& program) { return program.pid > 0 && waitpid(program.pid, nullptr, WNOHANG) == 0; }

Box boxWhere(const OutputPicture& shot, int first_row, const std::function<bool(int, int)>& wanted) {
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = first_row; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (wanted(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Right and bottom are inclusive, so columns 10 to 12 give width 3. With no match in a
    // 640-wide shot, left is 640 and width -640.
    return Box{left, top, right - left + 1, bottom - top + 1};
}

OutputPicture crop(const OutputPicture& shot, const Box& box) {
    OutputPicture part;
    part.width = box.width;
    part.height = box.height;
    for (int y = box.top; y < box.top + box.height; ++y)
        for (int x = box.left; x < box.left + box.width; ++x) part.pixels.push_back(shot.at(x, y));
    return part;
}
