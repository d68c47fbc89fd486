# How each kind of manifest entry is built: shared by the data build and the rebuild test. The caller sets
# VELNOR_ARTGEN, VELNOR_CHRC, VELNOR_STAGEC, VELNOR_SFXGEN, VELNOR_MUSICC (target names or paths) and
# VELNOR_SOUNDFONT.

# Parses one manifest line into kind, source and output (under out_root); sets ok to FALSE for comments.
function(velnor_entry_parse line out_root)
  set(ok FALSE PARENT_SCOPE)
  if(line MATCHES "^[ \t]*#" OR line MATCHES "^[ \t]*$")
    return()
  endif()
  string(REGEX MATCH "^([0-9]+)[ \t]+([a-z]+)[ \t]+([^ \t]+)" _ "${line}")
  set(k ${CMAKE_MATCH_2})
  set(s ${CMAKE_MATCH_3})
  string(REGEX REPLACE "[@: ]" "_" out_name "${s}")
  set(ok TRUE PARENT_SCOPE)
  set(kind ${k} PARENT_SCOPE)
  set(source ${s} PARENT_SCOPE)
  set(out ${out_root}/out/${out_name}.${k} PARENT_SCOPE)
endfunction()

# The command line that builds out from src_arg for kind.
function(velnor_entry_command kind src_arg out)
  if(kind STREQUAL "png")
    set(c ${VELNOR_ARTGEN} ${src_arg} ${out})
  elseif(kind STREQUAL "chr")
    set(c ${VELNOR_CHRC} cells ${src_arg} ${out})
  elseif(kind STREQUAL "act")
    set(c ${VELNOR_CHRC} acts ${src_arg} ${out})
  elseif(kind MATCHES "^(map|hpi|hdt|tileanim|events|message|demo)$")
    set(c ${VELNOR_STAGEC} ${kind} ${src_arg} ${out})
  elseif(kind MATCHES "^(sfx|voice)$")
    set(c ${VELNOR_SFXGEN} ${src_arg} ${out})
  elseif(kind STREQUAL "music")
    set(c ${VELNOR_MUSICC} ${src_arg} ${VELNOR_SOUNDFONT} ${out})
  else()
    message(FATAL_ERROR "manifest.txt: unknown kind ${kind}")
  endif()
  set(cmd ${c} PARENT_SCOPE)
endfunction()
