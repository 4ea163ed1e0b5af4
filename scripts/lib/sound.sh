# The sound device a test executable sees, through Wine's ALSA driver; sourced.
# Only ALSA_CONFIG_PATH is read, so neither the machine's nor the user's ALSA files
# play a part. Executables named *_sound get alsa-lib's file plugin over a null
# device: what they play is written to played.wav in their folder, and capture
# reads capture.raw there (32-bit stereo 44100 Hz, behind a plug that converts it to
# what Wine asks for) through a device of our own (sound-capture.c): every frame of
# the file once and in order, from its start at each opening, as fast as Wine reads,
# and nothing more once it ends. (alsa-lib's file plugin reads its input file ahead
# of what a plug above it takes, and loses the difference: 882 frames of every 5292
# that Wine reads.) Every other executable gets a configuration without a default
# device, which is a machine without sound.

# sound_capture_module: the device's ALSA module, built once into the build folder
# (from a temporary name, since lanes running side by side may build it at once).
sound_capture_module() {
  local src=$SONVELT_ROOT/scripts/lib/sound-capture.c dir=$SONVELT_BUILD_DIR/sound
  local lib=$dir/libasound_module_pcm_sonvelt_capture.so
  if [ ! -f "$lib" ] || [ "$src" -nt "$lib" ]; then
    mkdir -p "$dir"
    gcc -shared -fPIC -DPIC -O2 -Wall -o "$lib.$BASHPID" "$src" -lasound && mv -f "$lib.$BASHPID" "$lib" || return 1
  fi
  printf '%s\n' "$lib"
}

# sound_environment NAME FOLDER: exports ALSA_CONFIG_PATH and SONVELT_SOUND_DIR.
sound_environment() {
  local name=$1 dir=$2
  rm -rf "$dir" && mkdir -p "$dir"
  export ALSA_CONFIG_PATH=$dir/alsa.conf
  if [[ $name != *_sound ]]; then
    : >"$ALSA_CONFIG_PATH"
    unset SONVELT_SOUND_DIR
    return
  fi
  : >"$dir/capture.raw"
  local module
  module=$(sound_capture_module) || { echo "sound: cannot build the capture device" >&2; return 1; }
  cat >"$ALSA_CONFIG_PATH" <<CONF
pcm_type.sonvelt_capture {
  lib "$module"
}
pcm.!default {
  type asym
  playback.pcm {
    type file
    slave.pcm { type null }
    file "$dir/played.wav"
    format "wav"
  }
  capture.pcm {
    type plug
    slave {
      pcm {
        type sonvelt_capture
        file "$dir/capture.raw"
      }
      format S32_LE
      rate 44100
      channels 2
    }
  }
}
CONF
  export SONVELT_SOUND_DIR="Z:${dir//\//\\}"
}
