/* Starts a program and watches the X display from outside: when its window is
   first visible (a top-level window whose name begins with the given text and
   is viewable, the test that xdotool's search --sync --onlyvisible makes) and,
   optionally, when that window first shows at least N pixels of the waveform
   colour (it appears nowhere else on a freshly started window). Then it kills
   the program and prints "window_s waveform_s peak_MB" (waveform_s is 0 when not
   asked for). Looks for the window every 2 ms and at its pixels every 5 ms,
   through shared memory where the display offers it: often enough not to
   quantise the figures, cheaply enough that copying the window's pixels does
   not hold up the display server the program needs. Exit status 1 on a
   timeout.

   probe TITLE-PREFIX MIN-PIXELS TIMEOUT-S COMMAND [ARG...]
   probe --resources TEXT: sets the display's resource database (what xrdb
   loads on a desktop) to TEXT and exits.
   The waveform colour is 0x66FF66 (the editor's wave colour). */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

/* A viewable top-level window whose name begins with prefix, or 0. */
static Window find_window(Display* d, const char* prefix) {
  Window root = DefaultRootWindow(d), r, p, *kids = NULL, found = 0;
  unsigned n = 0;
  if (!XQueryTree(d, root, &r, &p, &kids, &n)) return 0;
  for (unsigned i = 0; i < n && !found; i++) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    char* name = NULL;
    if (XFetchName(d, kids[i], &name) && name) {
      if (strncmp(name, prefix, strlen(prefix)) == 0) found = kids[i];
      XFree(name);
    }
  }
  if (kids) XFree(kids);
  return found;
}

/* A copy of the whole window through the display's socket every few
   milliseconds kept the server busy most of the time: the program waited for
   it and looked slower than it is. Shared memory makes the copy a memcpy. */
static XShmSegmentInfo shm = {.shmid = -1};
static XImage* shm_image;

static void drop_shm_image(Display* d) {
  if (!shm_image) return;
  XShmDetach(d, &shm);
  XDestroyImage(shm_image);
  shmdt(shm.shmaddr);
  shm_image = NULL;
}

static XImage* shm_image_for(Display* d, const XWindowAttributes* a) {
  if (shm_image && shm_image->width == a->width && shm_image->height == a->height) return shm_image;
  drop_shm_image(d);
  if (!XShmQueryExtension(d)) return NULL;
  XImage* img =
      XShmCreateImage(d, a->visual, (unsigned)a->depth, ZPixmap, NULL, &shm, (unsigned)a->width, (unsigned)a->height);
  if (!img) return NULL;
  shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * (size_t)img->height, IPC_CREAT | 0600);
  if (shm.shmid < 0) {
    XDestroyImage(img);
    return NULL;
  }
  shm.shmaddr = img->data = shmat(shm.shmid, NULL, 0);
  shmctl(shm.shmid, IPC_RMID, NULL); /* freed once both sides detach */
  shm.readOnly = False;
  if (shm.shmaddr == (char*)-1 || !XShmAttach(d, &shm)) {
    if (shm.shmaddr != (char*)-1) shmdt(shm.shmaddr);
    img->data = NULL;
    XDestroyImage(img);
    return NULL;
  }
  XSync(d, False);
  return shm_image = img;
}

static long count_wave(XImage* img) {
  long count = 0;
  if (img->bits_per_pixel == 32 && img->red_mask == 0xFF0000 && img->green_mask == 0xFF00 && img->blue_mask == 0xFF) {
    for (int y = 0; y < img->height; y++) {
      const unsigned* row = (const unsigned*)(img->data + (size_t)y * (size_t)img->bytes_per_line);
      for (int x = 0; x < img->width; x++)
        if ((row[x] & 0xFFFFFF) == 0x66FF66) count++;
    }
  } else {
    for (int y = 0; y < img->height; y++)
      for (int x = 0; x < img->width; x++)
        if ((XGetPixel(img, x, y) & 0xFFFFFF) == 0x66FF66) count++;
  }
  return count;
}

/* Pixels of the waveform colour inside the window's area of the screen. */
static long wave_pixels(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return 0;
  XImage* img = shm_image_for(d, &a);
  if (img && XShmGetImage(d, w, img, 0, 0, AllPlanes)) return count_wave(img);
  img = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
  if (!img) return 0;
  long count = count_wave(img);
  XDestroyImage(img);
  return count;
}

/* Xlib keeps an empty resource database as none at all, and so looks for
   ~/.Xdefaults and ~/.Xdefaults-HOST again at every default lookup, which Wine
   makes at every font selection; a desktop session always loads some resources. */
static int set_resources(const char* text) {
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "probe: no display\n");
    return 2;
  }
  XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  (const unsigned char*)text, (int)strlen(text));
  XCloseDisplay(d);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--resources") == 0) return set_resources(argv[2]);
  if (argc < 5) {
    fprintf(stderr, "usage: probe TITLE-PREFIX MIN-PIXELS TIMEOUT-S COMMAND [ARG...]\n");
    return 2;
  }
  const char* prefix = argv[1];
  long min_pixels = atol(argv[2]);
  double timeout = atof(argv[3]);
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "probe: no display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  double t0 = now();
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  double t_window = 0, t_wave = 0, last_look = 0;
  Window w = 0;
  int status = 1;
  while (now() - t0 < timeout) {
    int st;
    if (waitpid(pid, &st, WNOHANG) == pid) {
      fprintf(stderr, "probe: the program ended early (status %d)\n", st);
      return 1;
    }
    if (!w) {
      w = find_window(d, prefix);
      if (w) t_window = now() - t0;
    }
    if (w && min_pixels > 0 && now() - last_look >= 0.005) {
      last_look = now();
      if (wave_pixels(d, w) >= min_pixels) t_wave = now() - t0;
    }
    if (w && (min_pixels <= 0 || t_wave > 0)) {
      status = 0;
      break;
    }
    usleep(2000);
  }
  kill(-pid, SIGKILL);
  struct rusage ru;
  int st;
  wait4(pid, &st, 0, &ru);
  drop_shm_image(d);
  XCloseDisplay(d);
  if (status) {
    fprintf(stderr, "probe: timed out (window %s)\n", w ? "seen" : "not seen");
    return 1;
  }
  printf("%.4f %.4f %.1f\n", t_window, t_wave, ru.ru_maxrss / 1024.0);
  return 0;
}
