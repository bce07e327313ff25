# Compile settings shared by every target of the project: language level, warnings as errors and
# the sanitizer switch. Every library, test and tool links digestor_common instead of repeating
# flags per folder.
add_library(digestor_common INTERFACE)
target_compile_features(digestor_common INTERFACE cxx_std_20)
target_compile_options(digestor_common INTERFACE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor
    -Wold-style-cast -pedantic)
if(DIGESTOR_WERROR)
    target_compile_options(digestor_common INTERFACE -Werror)
endif()

set(DIGESTOR_SANITIZE "" CACHE STRING "Sanitizer build: empty, 'address' (ASan+UBSan) or 'thread' (TSan)")
if(DIGESTOR_SANITIZE STREQUAL "address")
    set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(DIGESTOR_SANITIZE STREQUAL "thread")
    set(_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT DIGESTOR_SANITIZE STREQUAL "")
    message(FATAL_ERROR "Unknown DIGESTOR_SANITIZE value '${DIGESTOR_SANITIZE}'")
endif()
if(_san)
    target_compile_options(digestor_common INTERFACE ${_san})
    target_link_options(digestor_common INTERFACE ${_san})
endif()
