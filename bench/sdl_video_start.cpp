// SDL_Init of video and events, then SDL_Quit: what a plain SDL program
// without sound pays to start and end.
#include <SDL2/SDL.h>

int main() {
  const int status = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Quit();
  return status == 0 ? 0 : 1;
}
