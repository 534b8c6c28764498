# tavix-pack's layout, trailer and refusals, with a stand-in stub (the
# real stubs run under Wine in the Windows tree).
add_test(NAME app_pack.layout_and_refusals
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/pack_check.sh $<TARGET_FILE:tavix-pack>
                 $<TARGET_FILE:example> ${START_APP})
if(TARGET tavix_carrier_stubs)
  # tavix_add_application(... WINDOWS) packs the very file beside it.
  add_test(NAME app_pack.example_exe
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/carrier/payload_matches.sh
                   $<TARGET_FILE_DIR:example>/example.exe $<TARGET_FILE:example>)
endif()
