#include "engine/dsp/RealFft.h"

#include <cstdint>
#include <type_traits>

#include "engine/dsp/AudioEffect.h"

extern "C" {
#include <libavutil/tx.h>
}

namespace dsp {

template <class T> void TRealFft<T>::TTxFree::operator()(AVTXContext *tx) const { av_tx_uninit(&tx); }

template <class T> TRealFft<T>::TRealFft(std::size_t size) : FSize(size), FAligned(std::is_same_v<T, float>) {
  constexpr AVTXType type = std::is_same_v<T, float> ? AV_TX_FLOAT_RDFT : AV_TX_DOUBLE_RDFT;
  const T one = 1, inverseScale = T(1) / static_cast<T>(size);
  const std::uint64_t flags = FAligned ? 0 : AV_TX_UNALIGNED;
  AVTXContext *forward = nullptr, *inverse = nullptr;
  int r = av_tx_init(&forward, &FForwardFn, type, 0, static_cast<int>(size), &one, flags);
  FForward.reset(forward);
  if (r >= 0)
    r = av_tx_init(&inverse, &FInverseFn, type, 1, static_cast<int>(size), &inverseScale, flags);
  FInverse.reset(inverse);
  if (r < 0)
    throw EDspError("A transform of " + std::to_string(size) + " samples cannot be set up.");
}

template <class T> TRealFft<T>::~TRealFft() = default;

template <class T> void TRealFft<T>::Run(TTxFn fn, AVTXContext *tx, const T *in, T *out) const {
  auto aligned = [](const T *p) {
    return reinterpret_cast<std::uintptr_t>(p) % static_cast<std::size_t>(TFftAllocator<T>::Alignment) == 0;
  };
  // The vector code would fault on such a buffer.
  if (FAligned && !(aligned(in) && aligned(out)))
    throw EDspError("A transform's buffers must be aligned.");
  fn(tx, out, const_cast<T *>(in), sizeof(T));
}

template <class T> void TRealFft<T>::Forward(const T *time, T *spectrum) const {
  Run(FForwardFn, FForward.get(), time, spectrum);
}

template <class T> void TRealFft<T>::Inverse(T *spectrum, T *time) const {
  Run(FInverseFn, FInverse.get(), spectrum, time);
}

template class TRealFft<float>;
template class TRealFft<double>;

} // namespace dsp
