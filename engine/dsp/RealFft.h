#pragma once
// A real transform of one size and its inverse, through the codec library's
// transforms. A spectrum holds size / 2 + 1 complex values, real and imaginary
// parts in turn; the inverse is scaled by 1 / size, so that it gives back the
// samples the forward transform was given.
#include <cstddef>
#include <memory>

struct AVTXContext;

namespace dsp {

template <class T>
class TRealFft {
public:
  // size: a power of two, at least 4.
  explicit TRealFft(std::size_t size);
  ~TRealFft();
  TRealFft(const TRealFft&) = delete;
  TRealFft& operator=(const TRealFft&) = delete;

  std::size_t GetSize() const { return FSize; }
  // time: size samples; spectrum: size + 2 values.
  void Forward(const T* time, T* spectrum) const;
  // Overwrites the spectrum.
  void Inverse(T* spectrum, T* time) const;

private:
  struct TTxFree {
    void operator()(AVTXContext* tx) const;
  };
  using TTxFn = void (*)(AVTXContext*, void*, void*, std::ptrdiff_t);
  std::size_t FSize;
  std::unique_ptr<AVTXContext, TTxFree> FForward, FInverse;
  TTxFn FForwardFn = nullptr, FInverseFn = nullptr;
};

extern template class TRealFft<float>;
extern template class TRealFft<double>;

}  // namespace dsp
