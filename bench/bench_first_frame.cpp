// The first drawn garage frame against a bare SDL and OpenGL start, each a whole process, in
// turn (garage, bare, garage, bare ...) so both see the machine alike: the game starts, loads
// "Main", runs its first frame and draws it offscreen at 1280 x 720 as the window does (one
// sample a pixel), read back as a picture is but not written out; the bare start brings up SDL's video on the offscreen
// driver, a GL 3.3 core context and a 1280 x 720 frame, clears it and reads it back. Reports each one's median CPU time
// (user + system of every thread of the child) and wall time from its start to the frame read back (what comes after,
// the teardown, is not the first frame), its peak memory, and the ratios of the medians. This binary runs the two
// itself, as children: `bench_first_frame --child garage` or `--child bare`.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/headless_driver.h"
#include "engine/render/renderer.h"
#include "engine/render/window_app.h"
#include "game/game_options.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Tells the parent, on standard output, this process's CPU seconds and the monotonic clock now.
void reportDrawn() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  auto secs = [](timeval v) { return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6; };
  std::printf("%.6f %.6f\n", secs(u.ru_utime) + secs(u.ru_stime),
              static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
  std::fflush(stdout);
}

int garageChild() {
  mh::AppOptions o(game::hooks());
  o.onHostMade = [](mh::GameHost& h) { mh::addRenderer(h.engine()); };
  mh::HeadlessDriver d(o);
  std::string error;
  if (!d.engine().loadSceneNow("Main", &error)) {
    std::fprintf(stderr, "garage: %s\n", error.c_str());
    return 1;
  }
  d.frames(1);
  mh::RgbaImage img;
  mh::Renderer& renderer = mh::addRenderer(d.engine());
  renderer.setCaptureSamples(1);  // as the window draws: pictures alone are multisampled
  if (!renderer.capture(kWidth, kHeight, img, &error)) {
    std::fprintf(stderr, "garage: %s\n", error.c_str());
    return 1;
  }
  reportDrawn();
  return 0;
}

int bareChild() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare: SDL video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bare: GL context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(window, context);
  GLuint fbo = 0, rb[2] = {0, 0};
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(2, rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.4f, 0.6f, 0.8f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  bool drawn = pixels[0] != 0 || pixels[3] != 0;
  if (drawn) reportDrawn();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return drawn ? 0 : 1;
}

std::string self;  // this binary's path, for the children

struct Run {
  double cpu = 0, wall = 0, peakMb = 0;
  bool ok = false;
};

Run runChild(const char* kind) {
  Run r;
  int out[2];
  if (pipe(out) != 0) return r;
  timespec a{};
  clock_gettime(CLOCK_MONOTONIC, &a);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(self.c_str(), self.c_str(), "--child", kind, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return r;
  }
  std::string said;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  rusage u{};
  if (wait4(pid, &status, 0, &u) != pid) return r;
  double cpu = 0, at = 0;
  if (std::sscanf(said.c_str(), "%lf %lf", &cpu, &at) != 2) return r;
  r.cpu = cpu;
  r.wall = at - (static_cast<double>(a.tv_sec) + static_cast<double>(a.tv_nsec) * 1e-9);
  r.peakMb = static_cast<double>(u.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FirstGarageFrameOverBareStart(benchmark::State& state) {
  std::vector<double> gc, gw, gp, bc, bw, bp;
  runChild("bare");  // warm the file cache for both before anything counts
  runChild("garage");
  for (auto _ : state) {
    Run g = runChild("garage");
    Run b = runChild("bare");
    if (!g.ok || !b.ok) {
      state.SkipWithError(!g.ok ? "the garage's first frame failed" : "the bare start failed");
      return;
    }
    state.SetIterationTime(g.wall);
    gc.push_back(g.cpu), gw.push_back(g.wall), gp.push_back(g.peakMb);
    bc.push_back(b.cpu), bw.push_back(b.wall), bp.push_back(b.peakMb);
  }
  state.counters["garage_cpu_ms"] = median(gc) * 1e3;
  state.counters["bare_cpu_ms"] = median(bc) * 1e3;
  state.counters["cpu_ratio"] = median(gc) / median(bc);
  state.counters["wall_ratio"] = median(gw) / median(bw);
  state.counters["garage_peak_mb"] = median(gp);
  state.counters["bare_peak_mb"] = median(bp);
}
BENCHMARK(BM_FirstGarageFrameOverBareStart)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
    if (std::strcmp(argv[2], "garage") == 0) return garageChild();
    if (std::strcmp(argv[2], "bare") == 0) return bareChild();
    return 2;
  }
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  self = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(argv[0]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
