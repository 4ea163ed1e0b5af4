/*
 * Binds each transform size to two library contexts made at construction, one per direction, which
 * the forward and inverse calls then run on the caller's buffers.
 */
#include "engine/dsp/RealFft.h"

#include <type_traits>

#include "engine/dsp/AudioEffect.h"

extern "C" {
#include <libavutil/tx.h>
}

namespace dsp {

template <class T>
void TRealFft<T>::TTxFree::operator()(AVTXContext* tx) const {
  av_tx_uninit(&tx);
}

template <class T>
TRealFft<T>::TRealFft(std::size_t size) : FSize(size) {
  constexpr AVTXType type = std::is_same_v<T, float> ? AV_TX_FLOAT_RDFT : AV_TX_DOUBLE_RDFT;
  // Typed T because the library takes the scale through an untyped pointer, reading a float or a
  // double as the transform type says.
  const T one = 1, inverseScale = T(1) / static_cast<T>(size);
  AVTXContext *forward = nullptr, *inverse = nullptr;
  int r = av_tx_init(&forward, &FForwardFn, type, 0, static_cast<int>(size), &one, AV_TX_UNALIGNED);
  // Owned before the result is checked, so the throw below leaks neither context.
  FForward.reset(forward);
  if (r >= 0) r = av_tx_init(&inverse, &FInverseFn, type, 1, static_cast<int>(size), &inverseScale, AV_TX_UNALIGNED);
  FInverse.reset(inverse);
  if (r < 0) throw EDspError("A transform of " + std::to_string(size) + " samples cannot be set up.");
}

template <class T>
TRealFft<T>::~TRealFft() = default;

template <class T>
void TRealFft<T>::Forward(const T* time, T* spectrum) const {
  // The library takes the destination before the source, both untyped, so swapped arguments would
  // still compile.
  FForwardFn(FForward.get(), spectrum, const_cast<T*>(time), sizeof(T));
}

template <class T>
void TRealFft<T>::Inverse(T* spectrum, T* time) const {
  FInverseFn(FInverse.get(), time, spectrum, sizeof(T));
}

template class TRealFft<float>;
template class TRealFft<double>;

}  // namespace dsp
