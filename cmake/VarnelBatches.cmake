# Unity batches whose sources do not clash: used by the test programs (tests/CMakeLists.txt) and
# the sanitizer build's libraries (CMakeLists.txt).
#
# The sources of a batch share one scope, so a source joins a batch only when the names it declares
# at file scope clash with none declared there: the names of the lines clang-format leaves
# unindented (types, functions, constants, aliases, macros), where the same using-declaration
# (using testing_support::At;) in two sources is no clash. A source with a file-scope
# "using namespace" stays alone.

# The names a source declares at file scope (read from clang-format's layout): <out>_defs, the
# names it defines, and <out>_usings, its using-declarations (ns::name).
function(varnel_file_scope_names src out)
  # Its lines as a CMake list, where ";", "[", "]" and "\\" have a meaning: they become "`", "@",
  # "@" and "/".
  file(READ ${src} text)
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE ";" "`" text "${text}")
  string(REPLACE "[" "@" text "${text}")
  string(REPLACE "]" "@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(defs "")
  set(usings "")
  set(id "[A-Za-z_][A-Za-z_0-9]*")
  foreach(line IN LISTS lines)
    if(line MATCHES "^extern \"C\" (.*)$")  # a definition with C linkage: its declaration counts
      set(line "${CMAKE_MATCH_1}")
    endif()
    if(NOT line MATCHES "^[A-Za-z_#]")
    elseif(line MATCHES "^#define (${id})")
      list(APPEND defs ${CMAKE_MATCH_1})
    elseif(line MATCHES "^#")
    elseif(line MATCHES "^(struct|class|union|enum class|enum struct|enum) (${id})")
      list(APPEND defs ${CMAKE_MATCH_2})
    elseif(line MATCHES "^using namespace ")
      list(APPEND defs "using namespace")
    elseif(line MATCHES "^using (${id}) =")
      list(APPEND defs ${CMAKE_MATCH_1})
    elseif(line MATCHES "^using ([A-Za-z_0-9:]*::${id})`")
      list(APPEND usings ${CMAKE_MATCH_1})
    elseif(line MATCHES "^(namespace|template|extern|static_assert|typedef|return)")
    elseif(line MATCHES "^([^(=`{@]*)[(=`{@]")
      set(prefix "${CMAKE_MATCH_1}")
      # The declared name ends the part before the first bracket or "=", after its type; not a
      # member of a class defined elsewhere (A::B), an operator, or a macro used at file scope
      # (TEST(...), INSTANTIATE_TEST_SUITE_P(...): a name with no type before it).
      if(prefix MATCHES "[^A-Za-z_0-9](${id}) *$")
        set(name ${CMAKE_MATCH_1})
        if(NOT prefix MATCHES "::~?${id} *$" AND NOT name STREQUAL "operator")
          list(APPEND defs ${name})
        endif()
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES defs)
  list(REMOVE_DUPLICATES usings)
  set(${out}_defs "${defs}" PARENT_SCOPE)
  set(${out}_usings "${usings}" PARENT_SCOPE)
endfunction()

# Sets <out> to the batch of each source (a list in the sources' order): each source goes into the
# first batch that has room for it (at most <size> sources) and no clash.
function(varnel_batch_sources out size)
  set(count 0)
  set(result "")
  foreach(src IN LISTS ARGN)
    varnel_file_scope_names(${src} s)
    set(s_keys "")
    foreach(u IN LISTS s_usings)
      string(REGEX REPLACE ".*::" "" key "${u}")
      list(APPEND s_keys ${key})
    endforeach()
    set(placed -1)
    set(b 0)
    while(b LESS count AND placed EQUAL -1)
      list(LENGTH batch_${b}_sources used)
      set(free TRUE)
      if(used GREATER_EQUAL size OR "using namespace" IN_LIST s_defs OR
         "using namespace" IN_LIST batch_${b}_defs)
        set(free FALSE)
      endif()
      foreach(d IN LISTS s_defs)
        if(d IN_LIST batch_${b}_defs OR d IN_LIST batch_${b}_keys)
          set(free FALSE)
        endif()
      endforeach()
      foreach(u key IN ZIP_LISTS s_usings s_keys)
        if(key IN_LIST batch_${b}_defs OR (key IN_LIST batch_${b}_keys AND NOT u IN_LIST batch_${b}_usings))
          set(free FALSE)
        endif()
      endforeach()
      if(free)
        set(placed ${b})
      else()
        math(EXPR b "${b} + 1")
      endif()
    endwhile()
    if(placed EQUAL -1)
      set(placed ${count})
      math(EXPR count "${count} + 1")
    endif()
    list(APPEND batch_${placed}_sources ${src})
    list(APPEND batch_${placed}_defs ${s_defs})
    list(APPEND batch_${placed}_usings ${s_usings})
    list(APPEND batch_${placed}_keys ${s_keys})
    list(APPEND result ${placed})
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Compiles the target's sources (a list) in batches of at most <size> as CMake's unity build.
function(varnel_unity_batches target size)
  varnel_batch_sources(batches ${size} ${ARGN})
  foreach(src b IN ZIP_LISTS ARGN batches)
    set_source_files_properties(${src} TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP ${target}_${b})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A type in an anonymous namespace is fine in a source of its own; GCC warns about it when the
  # source is included into a batch.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
