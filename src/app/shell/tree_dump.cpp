/*
 * Writes the display tree as JSON, so what is on the stage can be read as text. dumpTree builds
 * one object per node and calls itself for the children of a group; writeTreeDump starts it at the
 * stage and saves the result. Image paths are cut back so that they carry neither the resource
 * folder nor the scale suffix.
 */
#include "app/shell/tree_dump.h"

#include <filesystem>
#include <vector>

#include "platform/storage/storage.h"
#include "platform/widgets/scroll_view.h"

namespace app {

namespace {

// The name the app asked for: the path under the resource directory, with
// the screen-scale variant's suffix taken out again.
std::string askedName(const std::string& path, platform::Runtime& rt) {
  std::string name = path;
  // The trailing slash keeps a sibling such as /res2 from matching the root /res.
  const std::string root = rt.storage().dir(platform::Dir::Resource) + "/";
  if (name.compare(0, root.size(), root) == 0) name.erase(0, root.size());
  std::filesystem::path p(name);
  std::string stem = p.stem().string();
  for (const auto& [suffix, scale] : rt.display().imageSuffixes) {
    (void)scale;
    if (stem.size() > suffix.size() &&
        stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
      stem.erase(stem.size() - suffix.size());
      return (p.parent_path() / (stem + p.extension().string())).string();
    }
  }
  return name;
}

// dynamic_cast also accepts derived classes, so the first match wins and the order of the tests
// matters.
const char* typeOf(const platform::DisplayObject& o) {
  if (dynamic_cast<const platform::widgets::ScrollView*>(&o)) return "scrollView";
  if (dynamic_cast<const platform::widgets::Control*>(&o)) return "control";
  if (dynamic_cast<const platform::Group*>(&o)) return "group";
  if (dynamic_cast<const platform::Image*>(&o)) return "image";
  if (dynamic_cast<const platform::SheetImage*>(&o)) return "sheetImage";
  if (dynamic_cast<const platform::Text*>(&o)) return "text";
  if (dynamic_cast<const platform::Rect*>(&o)) return "rect";
  return "object";
}

}  // namespace

nlohmann::json dumpTree(const platform::DisplayObject& o, platform::Runtime& rt) {
  nlohmann::json j;
  j["type"] = typeOf(o);
  if (!o.name.empty()) j["name"] = o.name;
  if (auto* img = dynamic_cast<const platform::Image*>(&o)) j["src"] = askedName(img->path(), rt);
  // A sheet image without a sheet gets no src key.
  if (auto* sheet = dynamic_cast<const platform::SheetImage*>(&o); sheet && sheet->sheet())
    j["src"] = askedName(sheet->sheet()->path(), rt);
  if (auto* text = dynamic_cast<const platform::Text*>(&o)) {
    j["text"] = text->text();
    j["font"] = text->font();
    j["size"] = text->size();
  }
  platform::Bounds b = o.contentBounds();
  if (b.empty())
    j["bounds"] = nullptr;
  else
    j["bounds"] = {b.xMin, b.yMin, b.xMax, b.yMax};
  j["alpha"] = o.alpha;
  j["isVisible"] = o.isVisible;
  if (auto* g = dynamic_cast<const platform::Group*>(&o)) {
    // Starting from an array makes an empty group show [] rather than null; objects that are not
    // groups get no children key.
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& child : g->children()) kids.push_back(dumpTree(*child, rt));
    j["children"] = std::move(kids);
  }
  return j;
}

bool writeTreeDump(platform::Runtime& rt, const std::string& file) {
  return platform::writeFileAtomic(file, dumpTree(*rt.stage(), rt).dump(1) + "\n");
}

}  // namespace app
