/*
 * Copies, fills and alpha-blends rectangles of 32-bit pixels, sharing large ones among threads.
 * Each public call packs its arguments into a job on its own stack and hands it, with a row
 * function, to one shared pool, which returns only when every row is done. The row functions take
 * row numbers relative to the rectangle and touch no rows but their own, so bands may run in any
 * order. Blending goes through a row in ever smaller steps, eight pixels, four, then one, and each
 * step must give the same sums or seams would show.
 */
#include "platform/render/compositor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace platform::compose {

namespace {

// Under this many pixels a job is done on the calling thread: waking the
// workers would cost more than they save.
constexpr long kSplitFrom = 96 * 1024;
// Rows handed out at a time.
constexpr int kBand = 32;
// With the calling thread this makes at most four threads on a job.
constexpr int kWorkers = 3;

// A few threads that take bands of rows of one job at a time, and sleep on
// a condition variable between jobs: an idle app costs nothing. They never
// allocate, so they hold no heap arena of their own.
class RowPool {
 public:
  using Work = void (*)(const void* job, int y0, int y1);

  // Built at first use, but without threads: those come with the first job large enough to split.
  static RowPool& shared() {
    static RowPool pool;
    return pool;
  }

  // Runs work over rows 0 to rows and returns when all are done, so job may live on the caller's
  // stack. The pixels argument is a cost and not always a true count: blend() passes twice its
  // area, so 256 x 192 (49152 pixels) just reaches kSplitFrom.
  void run(Work work, const void* job, int rows, long pixels) {
    if (pixels < kSplitFrom || rows < 2 * kBand) {
      work(job, 0, rows);
      return;
    }
    // One job at a time: a second renderer on another thread waits here.
    std::lock_guard one(runMutex_);
    {
      std::lock_guard lock(mutex_);
      if (threads_.empty()) start();
      work_ = work;
      job_ = job;
      rows_ = rows;
      next_.store(0, std::memory_order_relaxed);
      // Every worker must report back for each job, even one that wakes too late to get a band. No
      // worker can therefore miss a generation or still hold an old job pointer when the next job
      // is set up.
      busy_ = static_cast<int>(threads_.size());
      ++generation_;
    }
    wake_.notify_all();
    // The caller takes bands too, so the job gets done even where there are no workers.
    take(work, job, rows);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
  }

  // Takes only mutex_ and not runMutex_, so it need not wait for a running job to finish.
  int size() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(threads_.size());
  }

  ~RowPool() {
    {
      // stop_ is set under the lock, so that a worker cannot check it, miss the wake-up and then
      // sleep for good.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  RowPool() = default;

  // Leaves one core for the caller: two cores give one worker, eight give three. An unknown core
  // count reads as 0, is raised to 1 and gives none. Called with mutex_ held, so new threads wait
  // in loop() until the job is set.
  void start() {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    int n = std::min<int>(kWorkers, static_cast<int>(cores) - 1);
    for (int i = 0; i < n; ++i) threads_.emplace_back([this] { loop(); });
  }

  // Each fetch_add claims one band that no other thread can get. With 100 rows the bands start at
  // 0, 32, 64 and 96, the last cut to four rows; a thread that draws 128 stops.
  void take(Work work, const void* job, int rows) {
    for (int y = next_.fetch_add(kBand); y < rows; y = next_.fetch_add(kBand))
      work(job, y, std::min(rows, y + kBand));
  }

  void loop() {
    // Threads start before generation_ is first raised for them, so 0 makes even a late starter
    // see its first job as new.
    unsigned long seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      Work work = work_;
      const void* job = job_;
      int rows = rows_;
      // The job is copied out and the lock dropped before drawing; otherwise the workers would run
      // one after another.
      lock.unlock();
      take(work, job, rows);
      lock.lock();
      // One notification is enough, since runMutex_ lets only one caller wait on done_.
      if (--busy_ == 0) done_.notify_one();
    }
  }

  // Held for a whole job and always taken before mutex_.
  std::mutex runMutex_;
  // Guards the job fields, busy_, generation_ and stop_. next_ is atomic because bands are claimed
  // without this lock.
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  Work work_ = nullptr;
  const void* job_ = nullptr;
  int rows_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;
  // Tells a new job from a spurious wake-up, or from the job a worker has just finished.
  unsigned long generation_ = 0;
  bool stop_ = false;
};

// One rectangle's work, with pointers to the caller's PixelRows. The row function decides what
// value means: the mask of bits to keep in copyRows and tintRows, the pixel to write in fillRows,
// nothing in blendRows. A fill has no src.
struct Job {
  const PixelRows* src;
  int sx, sy;
  const PixelRows* dst;
  int dx, dy, w;
  std::uint32_t value;
};

void copyRows(const void* p, int y0, int y1) {
  const Job& j = *static_cast<const Job*>(p);
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* d = j.dst->row(j.dy + y) + j.dx;
    const std::uint32_t* s = j.src->row(j.sy + y) + j.sx;
    // With every bit kept the row can be moved whole; memcpy requires that source and destination
    // do not overlap.
    if (j.value == ~0u) {
      std::memcpy(d, s, static_cast<size_t>(j.w) * 4);
    } else {
      for (int x = 0; x < j.w; ++x) d[x] = s[x] & j.value;
    }
  }
}

void fillRows(const void* p, int y0, int y1) {
  const Job& j = *static_cast<const Job*>(p);
  for (int y = y0; y < y1; ++y) std::fill_n(j.dst->row(j.dy + y) + j.dx, j.w, j.value);
}

// Half-transparent red 0x80FF0000 over blue 0xFF0000FF gives 0xFD7F007E: red 255*128>>8 = 127,
// blue 255*127>>8 = 126, alpha 127 + 126 = 253. The two terms add up to 254 at most, so no channel
// carries into the next.
inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
  std::uint32_t a = s >> 24;
  // The two ends need their own answer: the shift by 8 divides by 256, so a channel of 255 would
  // come out as 254.
  if (a == 0) return d;
  if (a == 255) return s;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    std::uint32_t k = shift == 24 ? 255 : a;
    out |= (((sc * k) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
  }
  return out;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Set where the AVX2 row functions are compiled. Their target attribute lets them use instructions
// the rest of the build may not assume, so they may be called only after hasAvx2() says yes.
#define ORANTIA_AVX2 1
// blend() eight pixels at a time where the processor has AVX2 (the panels
// behind the text are some 3 million translucent pixels at scale 2); the
// same sums as below, lane for lane. Returns the pixels done.
__attribute__((target("avx2"))) int blendRowAvx2(const std::uint32_t* s, std::uint32_t* d, int w) {
  const __m256i zero = _mm256_setzero_si256();
  // Puts 255 in each pixel's alpha lane; or-ed with the spread alpha it gives blendPixel's k.
  const __m256i alphaLane =
      _mm256_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
  const __m256i ones = _mm256_set1_epi16(0xFF);
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
    __m256i sa = _mm256_and_si256(sp, alphaBits);
    __m256i clear = _mm256_cmpeq_epi32(sa, zero);
    __m256i solid = _mm256_cmpeq_epi32(sa, alphaBits);
    // All eight are clear: the output is neither read nor written.
    if (_mm256_movemask_epi8(clear) == -1) continue;
    if (_mm256_movemask_epi8(solid) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), sp);
      continue;
    }
    __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
    __m256i halves[2];
    for (int i = 0; i < 2; ++i) {
      // Unpacking works within each 128-bit half, so the first pass holds pixels 0, 1, 4, 5 and
      // the second 2, 3, 6, 7. The pack below works the same way and restores the order.
      __m256i s16 = i ? _mm256_unpackhi_epi8(sp, zero) : _mm256_unpacklo_epi8(sp, zero);
      __m256i d16 = i ? _mm256_unpackhi_epi8(dp, zero) : _mm256_unpacklo_epi8(dp, zero);
      // Copies lane 3, the alpha, over all four lanes of its pixel.
      __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
      __m256i k = _mm256_or_si256(a, alphaLane);
      __m256i rest = _mm256_xor_si256(a, ones);
      // Products reach 255*255 = 65025, which fits 16 bits only as unsigned, hence the logical
      // shift.
      halves[i] = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s16, k), 8),
                                   _mm256_srli_epi16(_mm256_mullo_epi16(d16, rest), 8));
    }
    __m256i mixed = _mm256_packus_epi16(halves[0], halves[1]);
    // In a mixed block the clear pixels keep dp and the solid ones take sp, as in blendPixel's
    // early returns.
    __m256i out =
        _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(clear, solid), mixed),
                        _mm256_or_si256(_mm256_and_si256(clear, dp), _mm256_and_si256(solid, sp)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), out);
  }
  return x;
}

// The processor is asked once and the answer kept, as this is called for every row.
bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

void blendRows(const void* p, int y0, int y1) {
  const Job& j = *static_cast<const Job*>(p);
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* s = j.src->row(j.sy + y) + j.sx;
    std::uint32_t* d = j.dst->row(j.dy + y) + j.dx;
    // Each stage goes on from the x the last one reached: of 23 pixels AVX2 does 16, SSE2 four and
    // the scalar loop three.
    int x = 0;
#if defined(ORANTIA_AVX2)
    if (hasAvx2()) x = blendRowAvx2(s, d, j.w);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLane = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i ones = _mm_set1_epi16(0xFF);
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= j.w; x += 4) {
      __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      __m128i sa = _mm_and_si128(sp, alphaBits);
      __m128i clear = _mm_cmpeq_epi32(sa, zero);
      __m128i solid = _mm_cmpeq_epi32(sa, alphaBits);
      if (_mm_movemask_epi8(clear) == 0xFFFF) continue;  // nothing to draw
      if (_mm_movemask_epi8(solid) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sp);
        continue;
      }
      __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      // Blends two pixels widened to 16 bits a channel.
      auto half = [&](__m128i s16, __m128i d16) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        __m128i k = _mm_or_si128(a, alphaLane);
        __m128i rest = _mm_xor_si128(a, ones);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, k), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d16, rest), 8));
      };
      __m128i lo = half(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
      __m128i hi = half(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
      __m128i mixed = _mm_packus_epi16(lo, hi);
      __m128i out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, solid), mixed),
                                 _mm_or_si128(_mm_and_si128(clear, dp), _mm_and_si128(solid, sp)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
    }
#endif
    for (; x < j.w; ++x) d[x] = blendPixel(s[x], d[x]);
  }
}

// The mod order follows the bytes of a pixel from the lowest up, so index i goes with shift 8 * i.
struct TintJob {
  Job base;
  std::uint32_t mod[4];  // b, g, r, a
};

inline std::uint32_t by255(std::uint32_t x) {
  return x / 255;
}

// Tinting 0x80FFFFFF pure red over 0xFF0000FF, all bits kept, gives 0xFF80007F: red 255*128/255 =
// 128, blue 127*255/255 = 127, alpha 128 + 127. A premultiplied colour is never above its alpha,
// so each sum stays within 255.
inline std::uint32_t tintPixel(std::uint32_t s, std::uint32_t d, const std::uint32_t* mod,
                               std::uint32_t keep) {
  std::uint32_t c[4], out = 0;
  for (int i = 0; i < 4; ++i) c[i] = by255(((s >> (8 * i)) & 0xFF) * mod[i]);
  std::uint32_t a = c[3];
  // At alpha 255 the multiplication and division would cancel out, so they are left out.
  if (a < 255)
    for (int i = 0; i < 3; ++i) c[i] = by255(c[i] * a);
  for (int i = 0; i < 4; ++i) out |= (c[i] + by255((255 - a) * ((d >> (8 * i)) & 0xFF))) << (8 * i);
  return out & keep;
}

#if defined(ORANTIA_AVX2)
// blendTinted() eight pixels at a time: the sums below, lane for lane.
__attribute__((target("avx2"))) int tintRowAvx2(const std::uint32_t* s, std::uint32_t* d, int w,
                                                const std::uint32_t* mods, std::uint32_t bits) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi16(1);
  // Dividing this way rounds down exactly: 254 gives 255*257>>16 = 0, and 255 gives 256*257>>16 =
  // 1. The largest x + 1 is 65026, so the addition cannot overflow its lane.
  const __m256i by257 = _mm256_set1_epi16(257);
  const __m256i full = _mm256_set1_epi16(255);
  // A mask of all ones that selects the alpha lane, unlike the value 255 used for blending.
  const __m256i alphaLane = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
  const short mb = static_cast<short>(mods[0]), mg = static_cast<short>(mods[1]),
              mr = static_cast<short>(mods[2]), ma = static_cast<short>(mods[3]);
  const __m256i mod =
      _mm256_set_epi16(ma, mr, mg, mb, ma, mr, mg, mb, ma, mr, mg, mb, ma, mr, mg, mb);
  const __m256i keep = _mm256_set1_epi32(static_cast<int>(bits));
  const bool keepsAll = bits == ~0u;
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
    // A skipped block is not masked either: with keep 0x00FFFFFF its old top bytes would stay.
    if (keepsAll &&
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sp, alphaBits), zero)) == -1)
      continue;
    __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
    __m256i halves[2];
    for (int i = 0; i < 2; ++i) {
      __m256i s16 = i ? _mm256_unpackhi_epi8(sp, zero) : _mm256_unpacklo_epi8(sp, zero);
      __m256i d16 = i ? _mm256_unpackhi_epi8(dp, zero) : _mm256_unpacklo_epi8(dp, zero);
      // x / 255 as ((x + 1) * 257) >> 16, three times.
      __m256i m = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(s16, mod), one), by257);
      __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(m, 0xFF), 0xFF);
      __m256i by =
          _mm256_or_si256(_mm256_andnot_si256(alphaLane, a), _mm256_and_si256(alphaLane, full));
      __m256i pre = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(m, by), one), by257);
      __m256i under = _mm256_mulhi_epu16(
          _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(full, a), d16), one), by257);
      halves[i] = _mm256_add_epi16(pre, under);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                        _mm256_and_si256(_mm256_packus_epi16(halves[0], halves[1]), keep));
  }
  return x;
}
#endif

// Per channel: modulate, premultiply by the modulated alpha, add what shows through of the output,
// then mask.
void tintRows(const void* p, int y0, int y1) {
  const TintJob& t = *static_cast<const TintJob*>(p);
  const Job& j = t.base;
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* s = j.src->row(j.sy + y) + j.sx;
    std::uint32_t* d = j.dst->row(j.dy + y) + j.dx;
    int x = 0;
#if defined(ORANTIA_AVX2)
    if (hasAvx2()) x = tintRowAvx2(s, d, j.w, t.mod, j.value);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i by257 = _mm_set1_epi16(257);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i mod = _mm_set_epi16(static_cast<short>(t.mod[3]), static_cast<short>(t.mod[2]),
                                      static_cast<short>(t.mod[1]), static_cast<short>(t.mod[0]),
                                      static_cast<short>(t.mod[3]), static_cast<short>(t.mod[2]),
                                      static_cast<short>(t.mod[1]), static_cast<short>(t.mod[0]));
    const __m128i keep = _mm_set1_epi32(static_cast<int>(j.value));
    const bool keepsAll = j.value == ~0u;
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // x / 255, exact for x up to 255 * 255: ((x + 1) * 257) >> 16.
    auto div = [&](__m128i v) { return _mm_mulhi_epu16(_mm_add_epi16(v, one), by257); };
    for (; x + 4 <= j.w; x += 4) {
      __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      // Clear texels leave the output as it is (but for bits not kept).
      if (keepsAll &&
          _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sp, alphaBits), zero)) == 0xFFFF)
        continue;
      __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      auto half = [&](__m128i s16, __m128i d16) {
        __m128i m = div(_mm_mullo_epi16(s16, mod));
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xFF), 0xFF);
        // Colour times its alpha; the alpha lane times 255, which keeps it.
        __m128i pre = div(_mm_mullo_epi16(
            m, _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, full))));
        return _mm_add_epi16(pre, div(_mm_mullo_epi16(_mm_sub_epi16(full, a), d16)));
      };
      __m128i lo = half(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
      __m128i hi = half(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                       _mm_and_si128(_mm_packus_epi16(lo, hi), keep));
    }
#endif
    for (; x < j.w; ++x) d[x] = tintPixel(s[x], d[x], t.mod, j.value);
  }
}

}  // namespace

// An empty or negative size draws nothing. Tinting counts three times its area, so it splits from
// 32768 pixels, given at least 64 rows.
void blendTinted(const PixelRows& src, int sx, int sy, const PixelRows& dst, int dx, int dy, int w,
                 int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                 std::uint32_t keep) {
  if (w <= 0 || h <= 0) return;
  // The colour is turned round from r, g, b to the b, g, r order of the bytes.
  TintJob t{{&src, sx, sy, &dst, dx, dy, w, keep}, {b, g, r, a}};
  RowPool::shared().run(tintRows, &t, h, 3L * w * h);
}

void copy(const PixelRows& src, int sx, int sy, const PixelRows& dst, int dx, int dy, int w, int h,
          std::uint32_t keep) {
  // A negative width must stop here, since copyRows turns it into an unsigned byte count.
  if (w <= 0 || h <= 0) return;
  Job j{&src, sx, sy, &dst, dx, dy, w, keep};
  RowPool::shared().run(copyRows, &j, h, static_cast<long>(w) * h);
}

void blend(const PixelRows& src, int sx, int sy, const PixelRows& dst, int dx, int dy, int w,
           int h) {
  if (w <= 0 || h <= 0) return;
  Job j{&src, sx, sy, &dst, dx, dy, w, 0};
  // Blending costs more per pixel than a copy: split sooner.
  RowPool::shared().run(blendRows, &j, h, 2L * w * h);
}

void fill(const PixelRows& dst, int x, int y, int w, int h, std::uint32_t value) {
  if (w <= 0 || h <= 0) return;
  Job j{nullptr, 0, 0, &dst, x, y, w, value};
  RowPool::shared().run(fillRows, &j, h, static_cast<long>(w) * h);
}

// Zero until a job has been split, and afterwards too on a single core.
int workers() {
  return RowPool::shared().size();
}

}  // namespace platform::compose
