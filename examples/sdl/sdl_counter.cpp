// A program with its own SDL window and loop: a counter ticks every 50 ms and draws a bar,
// keys and clicks in the window are reported. "m" shows a modal box (the counter keeps
// ticking through the idle handler), "n" a box that does not wait (run from the program's
// loop through the event descriptor; its result comes with BoxFinished), "q" quits.
//
// Every line on standard output is one report, for people and for the library's tests:
//   window ID | key K | click | modal-shown | modal result=R ticks=N expected=M | finished result=R
#include <SDL.h>
#include <poll.h>

#include <vorlane/events.h>
#include <vorlane/msg_input.h>
#include <cstdio>
#include <string>

namespace {

constexpr Uint32 kTickMs = 50;

struct Counter {
  SDL_Window* window = nullptr;
  Uint64 next_tick = 0;
  long ticks = 0;

  void tick_if_due() {
    const Uint64 now = SDL_GetTicks64();
    if (now < next_tick) return;
    next_tick = now + kTickMs;  // a late tick is not made up for
    ++ticks;
    draw();
  }
  void draw() {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s) return;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 255, 255));
    SDL_Rect bar{10, s->h / 2 - 10, int(ticks % 60) * (s->w - 20) / 60, 20};
    SDL_FillRect(s, &bar, SDL_MapRGB(s->format, 0, 84, 227));
    SDL_UpdateWindowSurface(window);
  }
};

void report(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_counter: %s\n", SDL_GetError());
    return 1;
  }
  Counter counter;
  counter.window =
      SDL_CreateWindow("Zähler (SDL)", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 420, 300, 0);
  if (!counter.window) return 1;
  counter.draw();
  std::printf("window %llu\n",
              static_cast<unsigned long long>(vorlane::ParentFromSdl(counter.window)));
  std::fflush(stdout);

  vorlane::vlMsgInput modal, modeless;
  modal.SetPlaySound(false);
  modeless.SetPlaySound(false);
  modeless.SetShowModal(false);
  modeless.BoxFinished = [](std::int32_t result) {
    report(("finished result=" + std::to_string(result)).c_str());
  };

  bool running = true;
  auto handle = [&](const SDL_Event& e) {
    if (e.type == SDL_QUIT) running = false;
    if (e.type == SDL_MOUSEBUTTONDOWN) report("click");
    if (e.type != SDL_KEYDOWN || e.key.repeat) return;
    const SDL_Keycode key = e.key.keysym.sym;
    report(("key " + std::string(SDL_GetKeyName(key))).c_str());
    if (key == SDLK_q) running = false;
    if (key == SDLK_n)
      modeless.Show({.sText = "Diese Meldung wartet nicht.",
                     .sTitle = "Nachricht (SDL)",
                     .eButtons = vorlane::cMIOKCancel,
                     .parent = vorlane::ParentFromSdl(counter.window)});
    if (key == SDLK_m) {
      report("modal-shown");
      const long ticks_before = counter.ticks;
      const Uint64 start = SDL_GetTicks64();
      const std::int32_t result = modal.Show({.sText = "Weiter zählen?",
                                              .sTitle = "Frage (SDL)",
                                              .eButtons = vorlane::cMIYesNo,
                                              // Esc answers Nein, as a careful program sets it.
                                              .eButtonEsc = vorlane::cMIEscSecond,
                                              .eIcons = vorlane::cMIQuestion,
                                              .parent = vorlane::ParentFromSdl(counter.window)});
      const long expected = long((SDL_GetTicks64() - start) / kTickMs);
      report(("modal result=" + std::to_string(result) +
              " ticks=" + std::to_string(counter.ticks - ticks_before) +
              " expected=" + std::to_string(expected))
                 .c_str());
    }
  };

  // While a modal box waits, the program's loop goes on from the idle handler.
  vorlane::SetIdleHandler([&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    counter.tick_if_due();
  });

  // The program's own loop: SDL's events, the counter, and the library's descriptor.
  const int fd = vorlane::EventFd();
  while (running) {
    SDL_Event e;
    while (running && SDL_PollEvent(&e)) handle(e);
    counter.tick_if_due();
    vorlane::DispatchEvents();
    const Uint64 now = SDL_GetTicks64();
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, fd >= 0 ? 1 : 0, counter.next_tick > now ? int(counter.next_tick - now) : 0);
  }
  vorlane::SetIdleHandler({});
  SDL_DestroyWindow(counter.window);
  SDL_Quit();
  return 0;
}
