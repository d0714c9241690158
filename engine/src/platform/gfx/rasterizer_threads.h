#pragma once

namespace QV::Platform {

// How many threads Mesa's software rasterizer (llvmpipe) gets when the
// process may run on `processors` processors. Its threads meet at a barrier
// for every batch of drawing they share, so one thread the system has put
// aside holds the whole picture up: one per processor makes every frame wait
// on whatever else the machine runs. Half of them leave the main thread and
// other programs room; with two or fewer, all of them.
int rasterizerThreadsFor(int processors);

// Sets LP_NUM_THREADS for this process from the processors it may run on,
// unless the user already set it. Before the GL driver is loaded: the driver
// reads it once, when it starts.
void chooseRasterizerThreads();

}  // namespace QV::Platform
