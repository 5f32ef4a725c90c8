#pragma once

// What's new in each release, opened from the title screen and once by
// itself after an update.

#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <span>
#include <string_view>

namespace kv_ui::menus::changelog {

struct Section {
  std::string_view heading;
  std::span<const std::string_view> paragraphs;
};

// One release's notes.
struct Line {
  std::string_view version;
  std::string_view title;
  std::string_view date;
  std::span<const Section> sections;
};

// Every release, newest first.
std::span<const Line> entries();

class Changelog final : public screen::Screen {
 public:
  void run(cx::Cx& cx) override;

  const widgets::scroll::Scroll& scroll() const { return scroll_; }

 private:
  widgets::scroll::Scroll scroll_;
};

}  // namespace kv_ui::menus::changelog
