#pragma once
// A real transform of one size and its inverse, through the codec library's
// transforms. A spectrum holds size / 2 + 1 complex values, real and imaginary
// parts in turn; the inverse is scaled by 1 / size, so that it gives back the
// samples the forward transform was given.
//
// The float transform runs the library's vector code, which reads and writes
// whole aligned vectors: its buffers must be aligned as TFftBuffer's are
// (EDspError otherwise). The double one, which only designs filters, takes
// any buffer.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

struct AVTXContext;

namespace dsp {

// Memory aligned for the widest vectors the transforms use.
template <class T> struct TFftAllocator {
  static constexpr std::align_val_t Alignment{64};
  using value_type = T;
  TFftAllocator() = default;
  template <class U> TFftAllocator(const TFftAllocator<U> &) {}
  T *allocate(std::size_t n) { return static_cast<T *>(::operator new(n * sizeof(T), Alignment)); }
  void deallocate(T *p, std::size_t) { ::operator delete(p, Alignment); }
  template <class U> bool operator==(const TFftAllocator<U> &) const { return true; }
};
template <class T> using TFftBuffer = std::vector<T, TFftAllocator<T>>;

template <class T> class TRealFft {
public:
  // size: a power of two, at least 4.
  explicit TRealFft(std::size_t size);
  ~TRealFft();
  TRealFft(const TRealFft &) = delete;
  TRealFft &operator=(const TRealFft &) = delete;

  std::size_t GetSize() const { return FSize; }
  // time: size samples; spectrum: size + 2 values.
  void Forward(const T *time, T *spectrum) const;
  // Overwrites the spectrum.
  void Inverse(T *spectrum, T *time) const;

private:
  struct TTxFree {
    void operator()(AVTXContext *tx) const;
  };
  using TTxFn = void (*)(AVTXContext *, void *, void *, std::ptrdiff_t);
  void Run(TTxFn fn, AVTXContext *tx, const T *in, T *out) const;
  std::size_t FSize;
  bool FAligned; // the transform needs aligned buffers
  std::unique_ptr<AVTXContext, TTxFree> FForward, FInverse;
  TTxFn FForwardFn = nullptr, FInverseFn = nullptr;
};

extern template class TRealFft<float>;
extern template class TRealFft<double>;

} // namespace dsp
