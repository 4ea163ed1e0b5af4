# LAME: MP3 encoding, and the decoding of free-format MP3, whose frames FFmpeg's
# decoder refuses (every other MP3 is FFmpeg's to decode); no front end.
src=$(debian_source lame)
cd "$src"
# Debian's patches touch configure.in and Makefile.am; keep the shipped generated
# files current so that make does not try to rerun the autotools.
touch aclocal.m4 configure config.h.in
find . -name Makefile.in -exec touch {} +
# Our own changes, each named after this recipe.
for p in "$SONVELT_ROOT"/scripts/deps/patches/40-lame-*.patch; do patch -p1 < "$p"; done
CFLAGS="$SIMD_CFLAGS" autotools_install --disable-frontend --disable-gtktest --disable-analyzer-hooks
