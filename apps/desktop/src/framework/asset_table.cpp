/*
 * Serves the build's compressed web files: a request path loses its query and fragment, is mapped
 * to a key by a fixed lookup order ending at the page shell, is decompressed with Brotli to its
 * recorded size, and gets a content type from its suffix.
 */
#include "asset_table.hpp"

#include <brotli/decode.h>

#include <array>

namespace kalvo::fw {

namespace {

std::string_view strip_query(std::string_view path) {
  // Cuts at whichever of "?" or "#" comes first, so "/app.js?v=2#x" becomes "/app.js".
  auto cut = path.find_first_of("?#");
  return cut == std::string_view::npos ? path : path.substr(0, cut);
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<std::string> AssetTable::resolve(std::string_view request_path) const {
  std::string_view path = strip_query(request_path);
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string base = "/" + std::string(path.empty() ? "index.html" : path);
  // Tried in order for "/docs": "/docs", "/docs.html", "/docs/index.html", then "/index.html".
  for (const std::string& key : {base, base + ".html", base + "/index.html", std::string("/index.html")})
    if (files_.count(key)) return key;
  return std::nullopt;
}

std::optional<AssetResponse> AssetTable::answer(std::string_view request_path) const {
  auto key = resolve(request_path);
  if (!key) return std::nullopt;
  // resolve returns only keys present in the map, so find cannot miss here.
  const Asset& asset = files_.find(*key)->second;
  auto body = brotli_decompress(asset.data, asset.size, asset.raw_size);
  if (!body) return std::nullopt;
  return AssetResponse{*key, content_type_for(*key), std::move(*body)};
}

std::string content_type_for(std::string_view path) {
  static const std::array<std::pair<std::string_view, std::string_view>, 16> types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
      {".map", "application/json"},
  }};
  // The first suffix in table order wins; matching is case-sensitive, so ".PNG" falls through to
  // octet-stream.
  for (const auto& [ext, type] : types)
    if (ends_with(path, ext)) return std::string(type);
  return "application/octet-stream";
}

std::optional<std::vector<uint8_t>> brotli_decompress(const uint8_t* data, size_t size, size_t raw_size) {
  // The buffer is exactly the recorded raw size; a stream that needs more room or decodes to fewer
  // bytes is rejected.
  std::vector<uint8_t> out(raw_size);
  size_t out_size = raw_size;
  if (BrotliDecoderDecompress(size, data, &out_size, out.data()) != BROTLI_DECODER_RESULT_SUCCESS ||
      out_size != raw_size)
    return std::nullopt;
  return out;
}

}  // namespace kalvo::fw
