// Frames per second of the sample game at 1024 x 768 on the main menu, a story pop-up, each level
// kind and the outro, on both renderers side by side (needs Xvfb and the build's sample data).
// The test build of the program runs once per renderer, each on a 1024 x 768 X server of its own,
// driven through its socket as in the end-to-end tests: a first start chooses the window and
// names a profile, the second walks to each place, where the two programs then take turns, block
// by block. Each frame is one lockstep "step" round trip (run, present, answer). Prints the
// median rates and the ratio of Direct3D 8's frame time to OpenGL's. Usage: bench_sample_frames [FRAMES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "base/WideString.h"
#include "tests/e2e/GameRunFolder.h"
#include "tests/e2e/GameScript.h"
#include "tests/support/Median.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScoreTestServer.h"
#include "tests/support/TempDir.h"

namespace {

using Step = GameScript::Step;

constexpr uint32_t kSeed = 1209;
constexpr int kBlock = 100;
constexpr const char* kAtPopup = "at the pop-up";

// A place of the play-through: how the script gets there from the previous one, and whether the
// report shows it there.
struct Place {
    const char* name;
    std::function<Step(GameScript&)> reach;
    std::function<bool(const StateReport&)> there;
};

Step Settled(GameScript& play, const Step& step)
{
    return step ? play.Settle() : step;
}

// From the main menu into a new story, up to its first pop-up once that has faded in.
Step ReachFirstPopup(GameScript& play)
{
    const Step menu = play.ShowPage(kLinePlay, kPagePlay);
    Step story = menu ? play.StartStory() : menu;
    play.Watch([](const StateReport& report) {
        return report.Has("popup") ? ::testing::AssertionFailure() << kAtPopup : ::testing::AssertionSuccess();
    });
    story = story ? play.Settle() : story;
    play.Watch(nullptr);
    return story || std::string(story.message()) != kAtPopup ? ::testing::AssertionFailure() << "no pop-up: "
                                                                                            << story.message()
                                                             : ::testing::AssertionSuccess();
}

std::function<bool(const StateReport&)> InLevel(const char* level)
{
    return [level](const StateReport& report) { return report.Value("level") == level; };
}

const std::vector<Place>& Places()
{
    static const std::vector<Place> places = {
        {"main menu", [](GameScript& play) { return play.ReachMainMenu(); },
         [](const StateReport& report) { return report.Int("state") == GS_MAIN_MENU; }},
        {"pop-up", ReachFirstPopup, [](const StateReport& report) { return report.Has("popup"); }},
        {"hidden-object scene", [](GameScript& play) { return play.Settle(); }, InLevel("hiddenobject")},
        {"jigsaw", [](GameScript& play) { return Settled(play, play.PlayScene()); }, InLevel("jigsaw")},
        {"shoot", [](GameScript& play) { return Settled(play, play.SolveJigsaw()); }, InLevel("shoot")},
        {"sliding", [](GameScript& play) { return Settled(play, play.ShootToGoal()); }, InLevel("sliding")},
        {"outro",
         [](GameScript& play) {
             const Step solved = play.SolveSliding();
             return solved ? play.ReachOutro() : solved;
         },
         [](const StateReport& report) { return report.Int("state") == GS_OUTRO_MENU; }},
    };
    return places;
}

// The first start: the game in a window, a profile named, quit.
Step SetUpProfile(DrivenProgram& program, const std::string& pictures)
{
    GameScript play(program, pictures);
    Step step = play.ReachMainMenu();
    step = step ? play.UseWindow() : step;
    step = step ? play.NameProfile("Ada") : step;
    step = step ? play.ShowPage(kMenuClose, kPageMain) : step;
    int exitCode = -1;
    return step ? play.Quit(&exitCode) : step;
}

// One renderer's program on its own display, set up and started for the play-through.
class RendererRun {
public:
    RendererRun(int renderer, const std::string& scoreUrl)
        : m_renderer(renderer), m_folder(m_dir.Path(), VD_BENCH_BINARY_DIR)
    {
        std::string error = m_display.Name().empty() ? "no X server of its own" : "";
        error = error.empty() ? m_folder.Prepare(VD_BENCH_SOURCE_DIR, scoreUrl) : error;
        const std::vector<std::string> env = {"DISPLAY=" + m_display.Name()};
        auto first = error.empty() ? m_folder.Launch(renderer, kSeed, &error, env) : nullptr;
        Step step = first ? SetUpProfile(*first, m_dir.Path()) : ::testing::AssertionFailure() << error;
        first.reset();
        m_program = step ? m_folder.Launch(renderer, kSeed, &error, env) : nullptr;
        step = step && !m_program ? ::testing::AssertionFailure() << error : step;
        if (step)
            m_play = std::make_unique<GameScript>(*m_program, m_dir.Path());
        else
            Fail(step.message());
    }

    const char* Name() const { return m_renderer == kDirect3D8 ? "Direct3D 8" : "OpenGL"; }
    bool Running() const { return m_play != nullptr; }

    bool Reach(const Place& place)
    {
        const Step step = place.reach(*m_play);
        if (!step || !place.there(m_play->Report())) {
            const std::string report = m_play->Report().Line();
            Fail((std::string("not at the ") + place.name + ": " + step.message() + " " + report).c_str());
            return false;
        }
        return true;
    }

    // Frames per second over one block; 0 when a step is not answered.
    double BlockRate()
    {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kBlock; ++frame)
            if (!m_program->Step())
                return 0.0;
        return kBlock / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    void Fail(const char* what)
    {
        fprintf(stderr, "%s: %s\n%s", Name(), what, TempDir::Read(m_folder.Game() + "/stderr.txt").c_str());
        m_play.reset();
    }

    int m_renderer;
    PrivateDisplay m_display{"1024x768"};
    TempDir m_dir;
    GameRunFolder m_folder;
    std::unique_ptr<DrivenProgram> m_program;
    std::unique_ptr<GameScript> m_play;
};

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? atoi(argv[1]) : 700;
    const int blocks = std::max(1, frames / kBlock);
    ScoreTestServer server("/score", std::chrono::minutes(10));
    if (!server.Listening() || !PrivateDisplay::ServerInstalled()) {
        fprintf(stderr, "the score server does not listen or Xvfb is missing\n");
        return 1;
    }
    const std::string scoreUrl = Utf16ToUtf8(server.BaseUrl());
    RendererRun direct3D(kDirect3D8, scoreUrl);
    RendererRun openGL(kOpenGL, scoreUrl);
    if (!direct3D.Running() || !openGL.Running())
        return 1;
    printf("Frames per second at 1024 x 768, medians of %d blocks of %d frames a place, the renderers taking turns\n"
           "block by block; each frame is one lockstep \"step\" round trip through the drive socket (the frame run and\n"
           "presented, then answered). Ratio: Direct3D 8's frame time over OpenGL's.\n",
           blocks, kBlock);
    printf("%-20s %12s %12s %7s\n", "place", "Direct3D 8", "OpenGL", "ratio");
    for (const Place& place : Places()) {
        if (!direct3D.Reach(place) || !openGL.Reach(place))
            return 1;
        std::vector<double> direct3DRates;
        std::vector<double> openGLRates;
        for (int block = 0; block < blocks; ++block) {
            direct3DRates.push_back(direct3D.BlockRate());
            openGLRates.push_back(openGL.BlockRate());
        }
        const double direct3DRate = Median(direct3DRates);
        const double openGLRate = Median(openGLRates);
        printf("%-20s %8.1f fps %8.1f fps %7.2f\n", place.name, direct3DRate, openGLRate,
               direct3DRate > 0.0 ? openGLRate / direct3DRate : 0.0);
        fflush(stdout);
    }
    return 0;
}
