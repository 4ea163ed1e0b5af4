# Sourced after scripts/lib/env.sh, not run. The benchmarks end their Wine
# server when done (and some at each round): they run in a copy of the set-up
# prefix of their own, one per build folder, so that no Sonvelt started with
# scripts/run and no test run of another checkout loses its server. The copy is
# made again when set-up made a new prefix.
bench_own_wineprefix() {
  local base=$WINEPREFIX stamp
  stamp=$(cd "$base" && ls -d .sonvelt-prefix-* 2>/dev/null | head -n1)
  export WINEPREFIX=$base-bench-$(printf '%s' "$SONVELT_BUILD_DIR" | sha256sum | cut -c1-8)
  if [ -z "$stamp" ] || [ ! -f "$WINEPREFIX/$stamp" ]; then
    rm -rf "$WINEPREFIX" && cp -a --reflink=auto "$base" "$WINEPREFIX"
  fi
  printf '%s\n' "$SONVELT_BUILD_DIR" >"$WINEPREFIX/.sonvelt-build"
}
case "$WINEPREFIX" in
  *-bench-*) ;;  # sourced twice
  *) bench_own_wineprefix ;;
esac
