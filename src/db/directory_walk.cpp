/*
 * Visits the files below a root by recursion on the calling thread. walk_regular_files checks the
 * root and hands it to a temporary Walker, whose enter either visits a file or lists a directory
 * and enters its children. The Walker's list of directory identities grows and shrinks with the
 * recursion, which is how a link back up is recognised.
 */
#include "db/directory_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <utility>
#include <vector>

namespace morvanta {

namespace {

using DirId = std::pair<dev_t, ino_t>;

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

struct Entry {
  std::string name;
  unsigned char type;
};

// Reads the whole listing first so only one directory handle is open at a time.
std::vector<Entry> list_directory(const std::string& path) {
  std::vector<Entry> entries;
  std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
  // A directory that cannot be opened counts as empty, so the walk goes on with its siblings.
  if (!dir) return entries;
  while (const dirent* e = readdir(dir.get())) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // The name is copied because the next readdir may overwrite the entry.
    entries.push_back({std::string(name), e->d_type});
  }
  return entries;
}

std::string join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + '/' + name;
}

class Walker {
 public:
  explicit Walker(const std::function<void(const std::string&)>& visit) : visit_(visit) {}

  // `st` is the entry's metadata with links followed.
  void enter(const std::string& path, const struct stat& st) {
    if (S_ISREG(st.st_mode)) {
      visit_(path);
      return;
    }
    if (!S_ISDIR(st.st_mode)) return;
    DirId id{st.st_dev, st.st_ino};
    // Device and inode identify a directory whatever path led to it.
    for (const DirId& ancestor : ancestors_)
      if (ancestor == id) return;  // a link cycle
    ancestors_.push_back(id);
    for (const Entry& entry : list_directory(path)) {
      std::string child = join(path, entry.name);
      // A listed regular file needs no stat; links and entries of unknown type go on to the stat
      // below.
      if (entry.type == DT_REG) {
        visit_(child);
        continue;
      }
      struct stat child_st {};
      if (stat(child.c_str(), &child_st) != 0) continue;  // broken link, vanished entry
      enter(child, child_st);
    }
    ancestors_.pop_back();
  }

 private:
  const std::function<void(const std::string&)>& visit_;
  std::vector<DirId> ancestors_;
};

}  // namespace

void walk_regular_files(const std::string& root, const std::function<void(const std::string& path)>& visit) {
  struct stat st {};
  if (stat(root.c_str(), &st) != 0) return;
  Walker(visit).enter(root, st);
}

}  // namespace morvanta
