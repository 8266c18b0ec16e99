# Fills OUT/<harness>/ with the seed corpus: the shipped content files each loader reads, and the
# inputs under SEEDS/<harness>/ (hand-written), CORPUS/<harness>/ (kept from long runs) and
# REGRESSIONS/<harness>/ (every input that once failed). Run with
# cmake -DCONTENT=... -DSEEDS=... -DCORPUS=... -DREGRESSIONS=... -DOUT=... -P seed_corpus.cmake.

# harness, glob under CONTENT
set(shipped
  template "resources/*.template.json"
  scene "scenes/*.scene.json"
  manifest "resources/manifest.json"
  text_table "resources/Tips/*.json"
  text_table "resources/WeaponDescription/*.json")

function(copy_seeds harness root pattern)
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/${pattern}")
  file(MAKE_DIRECTORY "${OUT}/${harness}")
  foreach(rel IN LISTS files)
    string(REPLACE "/" "_" flat "${rel}")
    file(COPY_FILE "${root}/${rel}" "${OUT}/${harness}/${flat}" ONLY_IF_DIFFERENT)
  endforeach()
endfunction()

while(shipped)
  list(POP_FRONT shipped harness pattern)
  copy_seeds(${harness} "${CONTENT}" "${pattern}")
endwhile()

foreach(source IN ITEMS "${SEEDS}" "${CORPUS}" "${REGRESSIONS}")
  file(GLOB harnesses RELATIVE "${source}" "${source}/*")
  foreach(harness IN LISTS harnesses)
    if(IS_DIRECTORY "${source}/${harness}")
      copy_seeds(${harness} "${source}/${harness}" "*")
    endif()
  endforeach()
endforeach()
