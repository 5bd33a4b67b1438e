// A small file system of its own on a folder, for tests of a full disk: a tmpfs of 64 KiB,
// never a device of the machine (needs root; elsewhere the test skips itself).
#pragma once

#include <sys/mount.h>

#include <fstream>
#include <string>

class SmallDisk {
 public:
  explicit SmallDisk(const std::string& folder) : m_folder(folder) {
    m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return m_mounted; }
  // Takes every free byte, so that the next write fails for want of room.
  void fill() const {
    std::ofstream out(m_folder + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {}
  }

 private:
  std::string m_folder;
  bool m_mounted;
};
