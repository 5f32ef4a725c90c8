// The two decompositions of a design that the renderer meshes: patches for
// the cloth's faces, edges for its rims.

#include "kv_core/weave.hpp"

namespace kv_core::weave {
namespace {

constexpr int n = static_cast<int>(grid_size);

std::uint8_t cell(const Cells& cells, int x, int y) { return cells[static_cast<std::size_t>(y * n + x)]; }

// Whether a cell is woven and its neighbour at (x + dx, y + dy) is empty or
// off the grid.
bool on_border(const Cells& cells, int x, int y, int dx, int dy) {
  if (cell(cells, x, y) == empty_cell) return false;
  const int nx = x + dx, ny = y + dy;
  return nx < 0 || nx >= n || ny < 0 || ny >= n || cell(cells, nx, ny) == empty_cell;
}

// One side's runs. Each line (a row for sides 0 and 1, a column for 2 and 3)
// is walked on its own, so runs never wrap.
void add_edges(std::vector<Edge>& out, const Cells& cells, std::uint8_t side, int dx, int dy) {
  const bool along_x = dy != 0;
  for (int line = 0; line < n; ++line) {
    std::optional<Edge> run;
    for (int step = 0; step < n; ++step) {
      const int x = along_x ? step : line;
      const int y = along_x ? line : step;
      const std::uint8_t value = cell(cells, x, y);
      const bool border = on_border(cells, x, y, dx, dy);
      if (run && border && value == run->color) {
        ++run->len;
        continue;
      }
      if (run) out.push_back(*run);
      run.reset();
      if (border) run = Edge{side, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 1, value};
    }
    if (run) out.push_back(*run);
  }
}

}  // namespace

std::vector<Patch> patches(const Cells& cells) {
  std::array<bool, std::tuple_size_v<Cells>> visited{};
  const auto open = [&](int x, int y, std::uint8_t value) {
    return cell(cells, x, y) == value && !visited[static_cast<std::size_t>(y * n + x)];
  };
  std::vector<Patch> out;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const std::uint8_t value = cell(cells, x, y);
      if (value == empty_cell || !open(x, y, value)) continue;
      int w = 1;
      while (x + w < n && open(x + w, y, value)) ++w;
      int h = 1;
      const auto row_open = [&](int row) {
        for (int i = x; i < x + w; ++i)
          if (!open(i, row, value)) return false;
        return true;
      };
      while (y + h < n && row_open(y + h)) ++h;
      for (int row = y; row < y + h; ++row)
        for (int i = x; i < x + w; ++i) visited[static_cast<std::size_t>(row * n + i)] = true;
      out.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(w),
                     static_cast<std::uint8_t>(h), value});
    }
  }
  return out;
}

std::vector<Edge> edges(const Cells& cells) {
  std::vector<Edge> out;
  add_edges(out, cells, 0, 0, -1);
  add_edges(out, cells, 1, 0, 1);
  add_edges(out, cells, 2, -1, 0);
  add_edges(out, cells, 3, 1, 0);
  return out;
}

}  // namespace kv_core::weave
