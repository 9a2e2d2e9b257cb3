// Lists the analytics events kept in this browser (web/page/pre.js keeps them).
(function () {
  var rows = document.getElementById('rows');
  function add(cells) {
    var tr = document.createElement('tr');
    cells.forEach(function (text) {
      var td = document.createElement('td');
      td.textContent = text;
      tr.appendChild(td);
    });
    rows.appendChild(tr);
  }
  var earlier = localStorage.getItem('axle:events-earlier') || '';
  var last = localStorage.getItem('axle:data/events.jsonl') || '';
  (earlier + last).split('\n').forEach(function (line) {
    if (!line) return;
    try {
      var e = JSON.parse(line);
      add([String(e.time), e.event, JSON.stringify(e.params)]);
    } catch (err) {
      add(['', 'unreadable line', line]);
    }
  });
  if (!rows.children.length) add(['', 'no events yet', '']);
})();
