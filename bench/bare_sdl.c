/* bare_sdl: the least a program built on SDL2 can do to show a box: one window of the given
 * size, filled with the face colour and one darker rectangle where a button would be, drawn
 * through the window surface, then waiting for events until it is closed. The floor that the
 * start-up comparison measures the message box against.
 *
 *   bare_sdl [WIDTH HEIGHT] [--accelerated]
 *
 * Without --accelerated the window surface is SDL's X shared-memory framebuffer (what the
 * library's SDL back end uses); with it, SDL's default (a renderer behind the surface). */
#include <SDL.h>
#include <stdlib.h>
#include <string.h>

static void draw(SDL_Window* win) {
  SDL_Surface* s = SDL_GetWindowSurface(win);
  if (!s) return;
  SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 236, 233, 216));
  SDL_Rect button = {s->w - 90, s->h - 35, 75, 23};
  SDL_FillRect(s, &button, SDL_MapRGB(s->format, 0, 60, 116));
  SDL_UpdateWindowSurface(win);
}

int main(int argc, char** argv) {
  int w = 400, h = 160, accelerated = 0, n = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--accelerated") == 0) accelerated = 1;
    else if (n == 0) {
      w = atoi(argv[i]);
      ++n;
    } else if (n == 1) {
      h = atoi(argv[i]);
      ++n;
    }
  }
  if (!accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* win =
      SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  if (!win) return 1;
  draw(win);
  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) draw(win);
  }
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
