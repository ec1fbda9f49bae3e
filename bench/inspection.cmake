# Region models, group training and region inspection timings (not a test).
add_executable(bench_inspection bench_inspection.cpp)
ruvo_link_subsystems(bench_inspection ruvo_inspection ruvo_records ruvo_machineio ruvo_camera
                     ruvo_mainwindow ruvo_uikit ruvo_app)
