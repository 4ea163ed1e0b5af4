/* The capture side of the tests' sound device (scripts/lib/sound.sh): an ALSA
 * PCM that reads a raw file of 32-bit stereo frames at 44100 Hz.
 *
 * Every frame of the file is delivered once and in order, from the start of the
 * file at each opening, as fast as the reader takes them; when the file ends the
 * device has nothing more to give. A frame is read from the file at the position
 * the reader has reached, not from where the last read stopped: a reader that
 * looks at more of the buffer than it then takes (as ALSA's format converters
 * do) finds the same frames there again.
 *
 *   pcm_type.sonvelt_capture { lib "/path/libasound_module_pcm_sonvelt_capture.so" }
 *   pcm.in { type plug slave.pcm { type sonvelt_capture file "/path/capture.raw" } }
 */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define FRAME_BYTES 8

struct capture {
  snd_pcm_ioplug_t io;
  int fd;
  int wake[2]; /* always readable: the device never makes a reader wait */
};

/* Frames of the file, counted afresh so that a file written after the opening counts whole. */
static snd_pcm_uframes_t file_frames(struct capture* c) {
  struct stat st;
  return fstat(c->fd, &st) == 0 ? (snd_pcm_uframes_t)st.st_size / FRAME_BYTES : 0;
}

static int capture_start(snd_pcm_ioplug_t* io) {
  (void)io;
  return 0;
}
static int capture_stop(snd_pcm_ioplug_t* io) {
  (void)io;
  return 0;
}

/* The whole buffer is filled, up to the end of the file. */
static snd_pcm_sframes_t capture_pointer(snd_pcm_ioplug_t* io) {
  struct capture* c = io->private_data;
  snd_pcm_uframes_t end = io->appl_ptr + io->buffer_size, total = file_frames(c);
  return (snd_pcm_sframes_t)(end < total ? end : total > io->appl_ptr ? total : io->appl_ptr);
}

static snd_pcm_sframes_t capture_transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                          snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
  struct capture* c = io->private_data;
  char* to = (char*)areas[0].addr + (areas[0].first + areas[0].step * offset) / 8;
  size_t want = size * FRAME_BYTES, got = 0;
  off_t at = (off_t)io->appl_ptr * FRAME_BYTES;
  while (got < want) {
    ssize_t n = pread(c->fd, to + got, want - got, at + (off_t)got);
    if (n <= 0) break;
    got += (size_t)n;
  }
  memset(to + got, 0, want - got);
  return (snd_pcm_sframes_t)size;
}

static int capture_close(snd_pcm_ioplug_t* io) {
  struct capture* c = io->private_data;
  close(c->fd);
  close(c->wake[0]);
  close(c->wake[1]);
  free(c);
  return 0;
}

static const snd_pcm_ioplug_callback_t capture_callback = {
    .start = capture_start,
    .stop = capture_stop,
    .pointer = capture_pointer,
    .transfer = capture_transfer,
    .close = capture_close,
};

static int constrain(snd_pcm_ioplug_t* io) {
  static const unsigned int access[] = {SND_PCM_ACCESS_MMAP_INTERLEAVED, SND_PCM_ACCESS_RW_INTERLEAVED};
  static const unsigned int format[] = {SND_PCM_FORMAT_S32_LE};
  int err;
  if ((err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 2, access)) < 0 ||
      (err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, format)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 2, 2)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 44100, 44100)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 1 << 20)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 128, 1 << 22)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 1024)) < 0)
    return err;
  return 0;
}

SND_PCM_PLUGIN_DEFINE_FUNC(sonvelt_capture) {
  snd_config_iterator_t i, next;
  const char* path = NULL;
  struct capture* c;
  int err;
  (void)root;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id;
    if (snd_config_get_id(n, &id) < 0) continue;
    if (!strcmp(id, "comment") || !strcmp(id, "type") || !strcmp(id, "hint")) continue;
    if (!strcmp(id, "file") && snd_config_get_string(n, &path) == 0) continue;
    SNDERR("Unknown field %s", id);
    return -EINVAL;
  }
  if (!path) {
    SNDERR("No file given");
    return -EINVAL;
  }
  if (stream != SND_PCM_STREAM_CAPTURE) return -EINVAL;
  c = calloc(1, sizeof *c);
  if (!c) return -ENOMEM;
  c->fd = open(path, O_RDONLY);
  if (c->fd < 0) {
    err = -errno;
    free(c);
    return err;
  }
  if (pipe(c->wake) < 0 || write(c->wake[1], "", 1) != 1) {
    err = -errno;
    close(c->fd);
    free(c);
    return err;
  }
  c->io.version = SND_PCM_IOPLUG_VERSION;
  c->io.name = "Sonvelt test capture";
  c->io.callback = &capture_callback;
  c->io.private_data = c;
  c->io.poll_fd = c->wake[0];
  c->io.poll_events = POLLIN;
  c->io.mmap_rw = 0;
  c->io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
  if ((err = snd_pcm_ioplug_create(&c->io, name, stream, mode)) < 0) {
    capture_close(&c->io);
    return err;
  }
  if ((err = constrain(&c->io)) < 0) {
    snd_pcm_ioplug_delete(&c->io);
    return err;
  }
  *pcmp = c->io.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(sonvelt_capture);
