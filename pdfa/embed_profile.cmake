# Writes the ICC profile PROFILE as a C++ array into OUTPUT:
#   cmake -DPROFILE=<file.icc> -DOUTPUT=<file.cpp> -P embed_profile.cmake
file(READ ${PROFILE} bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE ${OUTPUT}
     "// Made at build time from ${PROFILE}.\n"
     "#include \"pdfa/srgb_profile.h\"\n\n"
     "namespace ppt95::pdfa {\n"
     "namespace {\nconstexpr unsigned char kProfile[] = {${bytes}};\n}  // namespace\n\n"
     "std::string_view SrgbProfile() { return {reinterpret_cast<const char *>(kProfile), sizeof(kProfile)}; }\n\n"
     "}  // namespace ppt95::pdfa\n")
