# The AppStream <releases> of NEWS.md: one <release> per "## VERSION (DATE)"
# heading, newest first as the news are, described by the paragraph of prose
# that follows its heading, if any. Only the news' own dates go in, never
# the build's.
#
# Included, it defines lumivex_news_releases(NEWS_FILE OUT_VAR). Run as
# `cmake -DNEWS=NEWS.md -P news_releases.cmake`, it prints them.

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# XML text from a line of Markdown: its emphasis and code marks dropped.
function(lumivex_news_text line out_var)
  string(REPLACE "**" "" line "${line}")
  string(REPLACE "`" "" line "${line}")
  string(REPLACE "&" "&amp;" line "${line}")
  string(REPLACE "<" "&lt;" line "${line}")
  string(REPLACE ">" "&gt;" line "${line}")
  set(${out_var} "${line}" PARENT_SCOPE)
endfunction()

# The release read so far, if any, onto the list.
macro(lumivex_news_close)
  if(state STREQUAL "none")
  elseif(paragraph STREQUAL "")
    string(APPEND releases "    <release ${attributes}/>\n")
  else()
    string(APPEND releases "    <release ${attributes}>\n      <description>\n"
                           "        <p>${paragraph}</p>\n      </description>\n    </release>\n")
  endif()
endmacro()

function(lumivex_news_releases news_file out_var)
  # Blank lines are kept: they end the paragraphs.
  file(STRINGS "${news_file}" lines ENCODING UTF-8)
  set(releases "")
  set(state none) # none, heading (before its paragraph), paragraph, done
  foreach(line IN LISTS lines)
    string(STRIP "${line}" stripped)
    if(line MATCHES "^## ")
      lumivex_news_close()
      if(NOT line MATCHES "^## ([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
        message(FATAL_ERROR "${news_file}: \"${line}\" is not a release heading \"## VERSION (YYYY-MM-DD)\"")
      endif()
      set(attributes "version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_3}\"")
      set(paragraph "")
      set(state heading)
    elseif(state MATCHES "heading|paragraph" AND NOT stripped MATCHES "^$|^[-*+] |^[0-9]+[.)] |^#|^>")
      # The lines of a paragraph join with a space.
      if(state STREQUAL "paragraph")
        string(APPEND paragraph " ")
      endif()
      lumivex_news_text("${stripped}" text)
      string(APPEND paragraph "${text}")
      set(state paragraph)
    elseif(NOT state STREQUAL "none" AND (NOT stripped STREQUAL "" OR state STREQUAL "paragraph"))
      # A blank line ends the paragraph; a list or a quote first is no prose.
      set(state done)
    endif()
  endforeach()
  lumivex_news_close()
  if(releases STREQUAL "")
    message(FATAL_ERROR "${news_file} has no release heading \"## VERSION (YYYY-MM-DD)\"")
  endif()
  string(STRIP "${releases}" releases)
  set(${out_var} "    ${releases}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  lumivex_news_releases("${NEWS}" releases)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${releases}")
endif()
