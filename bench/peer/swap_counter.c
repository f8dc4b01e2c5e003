// Counts the frames a program presents. Loaded with LD_PRELOAD, it wraps the
// buffer-swap calls (SDL2's, and GLX's for a program that calls it itself) and
// keeps the count, as 8 bytes, at the start of the file named by
// SWAP_COUNTER_FILE; with SWAP_TIMES_FILE set it also appends the wall-clock
// time in nanoseconds (the clock of `date +%s%N`, which peer.sh takes its
// window from) at which each swap returns, one a line: when the frame is on
// screen. (The time a swap is called moves with each frame's own work, so
// frames of uneven cost would read as uneven there even when every one is
// shown on time.) Used by peer.sh only.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static uint64_t swaps;
static int counter_fd = -2;
static int times_fd = -2;
static int in_sdl_swap;

static int open_named(const char* variable, int flags) {
  const char* path = getenv(variable);
  return path != NULL ? open(path, flags | O_CREAT | O_CLOEXEC, 0644) : -1;
}

static void count_swap(void) {
  ++swaps;
  if (counter_fd == -2) counter_fd = open_named("SWAP_COUNTER_FILE", O_WRONLY);
  if (counter_fd >= 0 && pwrite(counter_fd, &swaps, sizeof swaps, 0) != (ssize_t)sizeof swaps) counter_fd = -1;
}

static void note_shown(void) {
  if (times_fd == -2) times_fd = open_named("SWAP_TIMES_FILE", O_WRONLY | O_APPEND);
  if (times_fd >= 0) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    dprintf(times_fd, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  }
}

void SDL_GL_SwapWindow(void* window) {
  static void (*next)(void*);
  if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  count_swap();
  in_sdl_swap = 1;
  if (next != NULL) next(window);
  in_sdl_swap = 0;
  note_shown();
}

void glXSwapBuffers(void* display, unsigned long drawable) {
  static void (*next)(void*, unsigned long);
  if (next == NULL) *(void**)&next = dlsym(RTLD_NEXT, "glXSwapBuffers");
  if (!in_sdl_swap) count_swap();
  if (next != NULL) next(display, drawable);
  if (!in_sdl_swap) note_shown();
}
