// Per-frame cost of a scene: timelines, transforms, markers, and the
// depth-sorted draw list of a 2,000-node tree.
#include <benchmark/benchmark.h>

#include <memory>

#include "animationeditor/marker.h"
#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "bench_main.h"

namespace {

// Node i is attached under all[i / 4], so the root takes nodes 0 to 3, node 0 takes 4 to 7, and so
// on. Each parent gets at most four children.
std::unique_ptr<AE::ISceneNode> buildScene(int count) {
    std::unique_ptr<AE::ISceneNode> root(new AE::ISceneNode());
    std::vector<AE::ISceneNode*> all{root.get()};
    AE::Marker* marker = new AE::Marker("show");
    for (int i = 0; i < count; ++i) {
        AE::ISceneNode* n = new AE::ISceneNode();
        // Depths are spread over 0 to 96, so the draw list has real sorting to do. For example, i
        // = 1 gives 7919 % 97 = 62.
        n->mPosZ = static_cast<float>((i * 7919) % 97);
        all[static_cast<size_t>(i / 4)]->addChild(n, AE::KeepTransform::Local);
        n->setKeyValues(0, 0, 0, n->mPosZ, 0, 1, 1, QV::Color::fromBytes(255, 255, 255, 255), QV::Matrix3(),
                        QV::Vector2<float>());
        n->setKeyValues(48, 100, 50, n->mPosZ, 90, 2, 2, QV::Color::fromBytes(0, 0, 0, 255), QV::Matrix3(),
                        QV::Vector2<float>());
        n->mLoop = true;
        // Every node is entered in the one marker that the root receives below, and play starts
        // that marker before any update.
        marker->addEntry(n, 0, 48, false, true);
        all.push_back(n);
    }
    root->addMarker(marker);
    marker->play(true);
    return root;
}

void BM_SceneUpdate(benchmark::State& state) {
    std::unique_ptr<AE::ISceneNode> root = buildScene(static_cast<int>(state.range(0)));
    for (auto _ : state) root->update(1.0f / 60.0f);
    // One item is one node updated per frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneUpdate)->Arg(200)->Arg(2000);

void BM_SceneDrawList(benchmark::State& state) {
    std::unique_ptr<AE::ISceneNode> root = buildScene(static_cast<int>(state.range(0)));
    // A single update first, so the nodes have moved before the draw list is timed.
    root->update(0.5f);
    for (auto _ : state) AE::drawScene(root.get());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneDrawList)->Arg(200)->Arg(2000);

}  // namespace

QV_BENCHMARK_MAIN();
