# Configures the build folder (with lib/env.sh sourced); sourced, not run.
# The build exports its compile commands (CMakeLists.txt), which the static checks read.
sonvelt_configure() {
  # Warnings fail every build, not only CI's, so a branch that builds here builds there.
  local werror=${SONVELT_WERROR:-ON}
  cmake -S "$SONVELT_ROOT" -B "$SONVELT_BUILD_DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$SONVELT_ROOT/cmake/toolchain-x86_64-mingw.cmake" \
    -DCMAKE_BUILD_TYPE="${SONVELT_BUILD_TYPE:-RelWithDebInfo}" \
    -DSONVELT_DEPS_PREFIX="$SONVELT_DEPS_PREFIX" -DSONVELT_WINE="$SONVELT_WINE" -DSONVELT_TOOLS_WINEPREFIX="$SONVELT_TOOLS_WINEPREFIX" -DSONVELT_WERROR=$werror -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
}
