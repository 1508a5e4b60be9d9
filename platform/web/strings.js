// A JavaScript string as a NUL-terminated UTF-8 copy on the program's heap,
// which the program frees.
function lumivexNewString(text) {
  const size = lengthBytesUTF8(text) + 1;
  const pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
}
