#include "processing/double_fft.h"

#include <cmath>
#include <new>

#include "platform/simd_dispatch.h"

namespace {

constexpr std::int32_t kMaxLog2 = 26;

// The butterflies of both directions; the same operations in every copy of every loop.
VARNEL_VECTOR_INLINE void Difference(double& ar, double& ai, double& br, double& bi, double wr,
                                     double wi) {
    const double xr = ar, xi = ai, yr = br, yi = bi;
    ar = xr + yr;
    ai = xi + yi;
    const double dr = xr - yr, di = xi - yi;
    br = dr * wr - di * wi;
    bi = dr * wi + di * wr;
}

VARNEL_VECTOR_INLINE void Twisted(double& ar, double& ai, double& br, double& bi, double wr,
                                  double wi) {
    const double xr = ar, xi = ai, yr = br, yi = bi;
    const double tr = yr * wr - yi * wi, ti = yr * wi + yi * wr;
    ar = xr + tr;
    ai = xi + ti;
    br = xr - tr;
    bi = xi - ti;
}

// One stage of the butterflies spanning `span` samples: forward ones (Difference) or inverse
// ones (Twisted, with the conjugate twiddles).
template <bool kForward>
VARNEL_VECTOR_INLINE void Stage(const DoubleFftPlan* plan, double* re, double* im,
                                std::int64_t span) {
    const double* __restrict wr = plan->wr.data() + span;
    const double* __restrict wi = plan->wi.data() + span;
    for (std::int64_t g = 0; g < plan->n; g += 2 * span) {
        double* __restrict ar = re + g;
        double* __restrict ai = im + g;
        double* __restrict br = ar + span;
        double* __restrict bi = ai + span;
        for (std::int64_t j = 0; j < span; ++j)
            if constexpr (kForward)
                Difference(ar[j], ai[j], br[j], bi[j], wr[j], wi[j]);
            else
                Twisted(ar[j], ai[j], br[j], bi[j], wr[j], -wi[j]);
    }
}

// The same stage on lanes side by side.
template <bool kForward>
VARNEL_VECTOR_INLINE void LaneStage(const DoubleFftPlan* plan, double* re, double* im,
                                    std::int64_t stride, std::int32_t lanes, std::int64_t span) {
    for (std::int64_t g = 0; g < plan->n; g += 2 * span)
        for (std::int64_t j = 0; j < span; ++j) {
            const double wr = plan->wr[span + j];
            const double wi = kForward ? plan->wi[span + j] : -plan->wi[span + j];
            double* __restrict ar = re + (g + j) * stride;
            double* __restrict ai = im + (g + j) * stride;
            double* __restrict br = ar + span * stride;
            double* __restrict bi = ai + span * stride;
            for (std::int32_t l = 0; l < lanes; ++l)
                if constexpr (kForward)
                    Difference(ar[l], ai[l], br[l], bi[l], wr, wi);
                else
                    Twisted(ar[l], ai[l], br[l], bi[l], wr, wi);
        }
}

// Spans n/2, n/4, .. 1: (x, y) becomes (x + y, (x - y) w). The last two stages, whose
// twiddles are 1 and -i exactly, go four samples at a time without multiplications (the
// results are those the multiplications give).
VARNEL_VECTOR_INLINE void ForwardImpl(const DoubleFftPlan* plan, double* re, double* im) {
    const std::int64_t n = plan->n;
    for (std::int64_t span = n / 2; span >= (n >= 4 ? 4 : 1); span /= 2)
        Stage<true>(plan, re, im, span);
    if (n < 4) return;
    for (std::int64_t g = 0; g < n; g += 4) {
        double* __restrict r = re + g;
        double* __restrict i = im + g;
        const double y0r = r[0] + r[2], y0i = i[0] + i[2];
        const double y2r = r[0] - r[2], y2i = i[0] - i[2];
        const double y1r = r[1] + r[3], y1i = i[1] + i[3];
        const double y3r = i[1] - i[3], y3i = r[3] - r[1];
        r[0] = y0r + y1r;
        i[0] = y0i + y1i;
        r[1] = y0r - y1r;
        i[1] = y0i - y1i;
        r[2] = y2r + y3r;
        i[2] = y2i + y3i;
        r[3] = y2r - y3r;
        i[3] = y2i - y3i;
    }
}

// Spans 1, 2, .. n/2 with the conjugate twiddles: (x, y) becomes (x + w y, x - w y). The first
// two stages (twiddles 1 and i) go four samples at a time without multiplications.
VARNEL_VECTOR_INLINE void InverseImpl(const DoubleFftPlan* plan, double* re, double* im) {
    const std::int64_t n = plan->n;
    std::int64_t span = 1;
    if (n >= 4) {
        for (std::int64_t g = 0; g < n; g += 4) {
            double* __restrict r = re + g;
            double* __restrict i = im + g;
            const double y0r = r[0] + r[1], y0i = i[0] + i[1];
            const double y1r = r[0] - r[1], y1i = i[0] - i[1];
            const double y2r = r[2] + r[3], y2i = i[2] + i[3];
            const double y3r = r[2] - r[3], y3i = i[2] - i[3];
            // i y3 = (-y3i, y3r).
            r[0] = y0r + y2r;
            i[0] = y0i + y2i;
            r[2] = y0r - y2r;
            i[2] = y0i - y2i;
            r[1] = y1r - y3i;
            i[1] = y1i + y3r;
            r[3] = y1r + y3i;
            i[3] = y1i - y3r;
        }
        span = 4;
    }
    for (; span < n; span *= 2) Stage<false>(plan, re, im, span);
}

VARNEL_VECTOR_INLINE void ForwardLanesImpl(const DoubleFftPlan* plan, double* re, double* im,
                                           std::int64_t stride, std::int32_t lanes,
                                           std::int32_t leading) {
    const std::int64_t n = plan->n;
    std::int64_t span = n / 2;
    if (span >= 1 && leading <= span) {
        // The first stage with its second half zero: (x, 0) becomes (x, x w).
        for (std::int64_t j = 0; j < span; ++j) {
            double* __restrict ar = re + j * stride;
            double* __restrict ai = im + j * stride;
            double* __restrict br = ar + span * stride;
            double* __restrict bi = ai + span * stride;
            if (j < leading) {
                const double wr = plan->wr[span + j], wi = plan->wi[span + j];
                for (std::int32_t l = 0; l < lanes; ++l) {
                    double zr = 0.0, zi = 0.0;
                    Difference(ar[l], ai[l], zr, zi, wr, wi);
                    br[l] = zr;
                    bi[l] = zi;
                }
            } else {
                for (std::int32_t l = 0; l < lanes; ++l) ar[l] = ai[l] = br[l] = bi[l] = 0.0;
            }
        }
        span /= 2;
    }
    for (; span >= 1; span /= 2) LaneStage<true>(plan, re, im, stride, lanes, span);
}

VARNEL_VECTOR_INLINE void InverseLanesImpl(const DoubleFftPlan* plan, double* re, double* im,
                                           std::int64_t stride, std::int32_t lanes) {
    for (std::int64_t span = 1; span < plan->n; span *= 2)
        LaneStage<false>(plan, re, im, stride, lanes, span);
}

}  // namespace

bool MakeDoubleFftPlan(std::int32_t m, DoubleFftPlan& plan) {
    if (m < 0 || m > kMaxLog2) return false;
    const std::int64_t n = std::int64_t{1} << m;
    try {
        plan.wr.assign(static_cast<std::size_t>(n), 0.0);
        plan.wi.assign(static_cast<std::size_t>(n), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    plan.m = m;
    plan.n = static_cast<std::int32_t>(n);
    // The angle in extended precision, so that each twiddle is within about half a unit in the
    // last place of the true one: the error bound of the correlations counts on it.
    const long double pi = 3.14159265358979323846264338327950288L;
    for (std::int64_t span = 1; span < n; span *= 2)
        for (std::int64_t j = 0; j < span; ++j) {
            const long double angle =
                pi * static_cast<long double>(j) / static_cast<long double>(span);
            double c = static_cast<double>(std::cos(angle));
            double si = static_cast<double>(-std::sin(angle));
            // A quarter turn exactly: the stages that skip their multiplications count on it.
            if (2 * j == span) c = 0.0, si = -1.0;
            plan.wr[static_cast<std::size_t>(span + j)] = c;
            plan.wi[static_cast<std::size_t>(span + j)] = si;
        }
    return true;
}

void DoubleFftForward(const DoubleFftPlan& plan, double* re, double* im) {
    VectorCall<ForwardImpl>(&plan, re, im);
}

void DoubleFftInverse(const DoubleFftPlan& plan, double* re, double* im) {
    VectorCall<InverseImpl>(&plan, re, im);
}

void DoubleFftForwardLanes(const DoubleFftPlan& plan, double* re, double* im, std::int64_t stride,
                           std::int32_t lanes, std::int32_t leading) {
    VectorCall<ForwardLanesImpl>(&plan, re, im, stride, lanes, leading);
}

void DoubleFftInverseLanes(const DoubleFftPlan& plan, double* re, double* im, std::int64_t stride,
                           std::int32_t lanes) {
    VectorCall<InverseLanesImpl>(&plan, re, im, stride, lanes);
}
