// Waits until the centre of the screen shows a painted page (a handful of colours in
// the 1320x840 window area, not one flat background) and prints the milliseconds since
// the time given on the command line (CLOCK_REALTIME nanoseconds, `date +%s%N`).
// Usage: wait_painted <start ns> [min colours] [timeout s]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  long long start_ns = std::atoll(argv[1]);
  std::size_t min_colours = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 8;
  int timeout_s = argc > 3 ? std::atoi(argv[3]) : 60;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  Window root = DefaultRootWindow(display);
  XWindowAttributes attrs;
  XGetWindowAttributes(display, root, &attrs);
  int w = 1320, h = 840, x = (attrs.width - w) / 2, y = (attrs.height - h) / 2;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  while (std::chrono::steady_clock::now() < deadline) {
    XImage* image = XGetImage(display, root, x, y, w, h, AllPlanes, ZPixmap);
    std::set<unsigned long> colours;
    for (int j = 0; image && j < h && colours.size() < min_colours; j += 2)
      for (int i = 0; i < w && colours.size() < min_colours; i += 2) colours.insert(XGetPixel(image, i, j));
    if (image) XDestroyImage(image);
    if (colours.size() >= min_colours) {
      auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
      std::printf("%.1f\n", (now - start_ns) / 1e6);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 1;
}
