-- Factory parameters of a new monitor: a standard machine, product and
-- cavity detection, values inside every load range. The spot check and the
-- temperature alarm are offered, so the algorithm details are shown too
-- (system3, eighth value), as the camera settings page keeps them; a save
-- of these values unchanged then changes nothing.
CREATE TABLE sysparam (name TEXT, value TEXT);
INSERT INTO sysparam (name, value) VALUES
  ('trigInDelay', '10 10 0 0 0 0 0 0'),
  ('exposeTime', '30 30 30 30'),
  ('adjustPlus', '32 32 32 32'),
  ('numFailDetect', '0 0 0 0 0 0 0 0'),
  ('numAllDetect', '70 70 70 70 70 70 70 70'),
  ('isPswUsed', '0'),
  ('password', ''),
  ('system1', '0 1 0 0 0 0 0 20 0'),
  ('system2', '0 10 3 100 5 5 0 0 0 0 0 0 0 0 200 600 12 60'),
  ('system3', '0 0 1 1 1 1 1 1 300 0 0'),
  ('system4', '0 3 100'),
  ('sharp', '0 0 0 0'),
  ('contrast', '50 50 50 50'),
  ('system5', '30 30 32 32 0 0 50 50 0 30 0 0 0'),
  ('system6', '30 30 32 32 0 0 50 50 1 1 0 0'),
  ('system7', '0 0 0 0 1 1 1 0 1 0 0 0 1 0 1 30 1 0 0 0'),
  ('system8', '2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0'),
  ('system9', '0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 1'),
  ('system10', '0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0'),
  ('system11', '0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0'),
  ('system12', '0 0 0 0 0 0 0 0 0 0 0 30 0 0 0 0 0 0 0 0'),
  ('mirror', '0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0'),
  ('enable', '1 1 1 1 1 1 1 1');
