/*
 * Measures how fast a BubbleSpiral answers overlap queries and rebuilds its neighbour lists,
 * printing the times and asserting nothing. One spiral of radius 14 is built first, and both timed
 * loops run on it, five rounds each.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <cmath>
#include "game/planet/BubbleSpiral.h"
#include "game/planet/SphereLayer.h"
using engine::Vec3;
TEST(Timing, Query) {
  for (float R : {14.0f}) {
    std::vector<Vec3> L, C; int n = game::SphereLayer::CalculateNumberOfBubbles(R, 0.23f);
    // L holds places relative to the layer's centre, C the same places raised by the centre's
    // height of 5. The clamp keeps rounding at the poles from handing sqrt a negative number.
    for (int i=0;i<n;i++){ float y=1.0f-(float)i/(float)(n-1)*2.0f; float ring=std::sqrt(std::max(0.f,1-y*y)); float th=i*2.3999631f; Vec3 p(std::cos(th)*ring*R, y*R, std::sin(th)*ring*R); L.push_back(p); C.push_back(p+Vec3(0,5,0)); }
    game::BubbleSpiral s; s.Build(L, C, R, 0.45f, Vec3(0,5,0), engine::math::Identity());
    std::vector<Vec3> Q; std::vector<double> lon; int m = game::SphereLayer::CalculateNumberOfBubbles(R+1, 0.23f);
    // Only the number of queries comes from the layer one unit larger; the query points lie at
    // radius R itself.
    for (int i=0;i<m;i++){ float y=1.0f-(float)i/(float)(m-1)*2.0f; float ring=std::sqrt(std::max(0.f,1-y*y)); float th=i*2.3999631f; Vec3 p(std::cos(th)*ring*R, y*R, std::sin(th)*ring*R); Q.push_back(p+Vec3(0,5,0)); lon.push_back(i*(double)2.3999631f);}
    std::vector<int> out; long long total=0;
    for (int rep=0; rep<5; rep++) {
      auto t0=std::chrono::steady_clock::now();
      for (int i=0;i<m;i++){ s.Query(Q[i], 0.25f, out, &lon[i]); total += out.size(); }
      auto t1=std::chrono::steady_clock::now();
      printf("%d queries %.3f ms (%.1f ns each) found %lld tested %lld\n", m, std::chrono::duration<double>(t1-t0).count()*1e3, std::chrono::duration<double>(t1-t0).count()*1e9/m, total, s.CandidatesTested());
    }
    for (int rep=0; rep<5; rep++) {
    auto t0=std::chrono::steady_clock::now();
    s.BuildNeighborLists(1.1f);
    auto t1=std::chrono::steady_clock::now();
    printf("lists %.3f ms tested %lld\n", std::chrono::duration<double>(t1-t0).count()*1e3, s.CandidatesTested());
    }
  }
}
