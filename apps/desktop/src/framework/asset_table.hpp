#pragma once
// The web client's files, Brotli-compressed at build time, decompressed on request.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvo::fw {

struct Asset {
  const uint8_t* data;  // Brotli stream
  size_t size;
  size_t raw_size;
};

struct AssetResponse {
  std::string path;  // the key that answered
  std::string content_type;
  std::vector<uint8_t> body;
};

class AssetTable {
 public:
  explicit AssetTable(std::map<std::string, Asset, std::less<>> files) : files_(std::move(files)) {}

  // Answers a request path (query and fragment are ignored); unknown paths give the page
  // shell. Empty only when the table has no page shell or a file cannot be decompressed.
  std::optional<AssetResponse> answer(std::string_view request_path) const;
  // The key that answers a path, by the lookup order of the own scheme.
  std::optional<std::string> resolve(std::string_view request_path) const;
  size_t size() const { return files_.size(); }

 private:
  std::map<std::string, Asset, std::less<>> files_;
};

std::string content_type_for(std::string_view path);
std::optional<std::vector<uint8_t>> brotli_decompress(const uint8_t* data, size_t size, size_t raw_size);

}  // namespace kalvo::fw
