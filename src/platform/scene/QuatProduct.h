#pragma once
// The product of two quaternions, bit for bit what glm's `a * b` gives, in four lanes at once
// where the target has them: the animator and the world poses form several million a second.

#include <glm/gtc/quaternion.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform {

inline glm::quat QuatProduct(const glm::quat& p, const glm::quat& q) {
#if defined(__SSE2__)
    static_assert(sizeof(glm::quat) == 4 * sizeof(float), "x, y, z, w packed");
    // Lanes x, y, z, w, as glm stores them. Each lane is glm's sum term by term, in its order:
    //   x = pw qx + px qw + py qz - pz qy      y = pw qy + py qw + pz qx - px qz
    //   z = pw qz + pz qw + px qy - py qx      w = pw qw - px qx - py qy - pz qz
    // A term subtracted in the w lane is added with its sign flipped, which rounds the same.
    const __m128 P = _mm_loadu_ps(&p.x);
    const __m128 Q = _mm_loadu_ps(&q.x);
    const __m128 flipW = _mm_set_ps(-0.0f, 0.0f, 0.0f, 0.0f);
    const __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(P, P, _MM_SHUFFLE(3, 3, 3, 3)), Q);
    const __m128 t2 = _mm_mul_ps(_mm_shuffle_ps(P, P, _MM_SHUFFLE(0, 2, 1, 0)),
                                 _mm_shuffle_ps(Q, Q, _MM_SHUFFLE(0, 3, 3, 3)));
    const __m128 t3 = _mm_mul_ps(_mm_shuffle_ps(P, P, _MM_SHUFFLE(1, 0, 2, 1)),
                                 _mm_shuffle_ps(Q, Q, _MM_SHUFFLE(1, 1, 0, 2)));
    const __m128 t4 = _mm_mul_ps(_mm_shuffle_ps(P, P, _MM_SHUFFLE(2, 1, 0, 2)),
                                 _mm_shuffle_ps(Q, Q, _MM_SHUFFLE(2, 0, 2, 1)));
    const __m128 sum =
        _mm_sub_ps(_mm_add_ps(_mm_add_ps(t1, _mm_xor_ps(t2, flipW)), _mm_xor_ps(t3, flipW)), t4);
    glm::quat r;
    _mm_storeu_ps(&r.x, sum);
    return r;
#else
    return p * q;
#endif
}

} // namespace Platform
