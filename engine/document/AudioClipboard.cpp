/*
 * The clipboard is made at the first call and then shared.
 */
#include "engine/document/AudioClipboard.h"

TAudioClipboard& AudioClipboard() {
  static TAudioClipboard clipboard;
  return clipboard;
}
