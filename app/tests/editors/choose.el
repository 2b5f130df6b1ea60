;;; choose.el --- picking one completion the way the user does, for the probes
(require 'seq)

(defun probe-say (format-string &rest arguments)
  (princ (concat (replace-regexp-in-string "\n+" " " (apply #'format format-string arguments)) "\n")))

(defun probe-choose (capf label)
  "Complete LABEL at point from CAPF's list as completion-in-region does:
the plain text goes in over the completed stretch, then the exit function
runs. Returns the line as it is then."
  (let* ((found (funcall capf))
         (start (nth 0 found))
         (end (nth 1 found))
         (exit (plist-get (nthcdr 3 found) :exit-function))
         (candidate (seq-find (lambda (c) (string= c label))
                              (all-completions (buffer-substring-no-properties start (point)) (nth 2 found)))))
    (if (not candidate)
        "no such candidate"
      (delete-region start end)
      (goto-char start)
      (insert (substring-no-properties candidate))
      (when exit
        (funcall exit candidate 'finished))
      (buffer-substring-no-properties (line-beginning-position) (line-end-position)))))

(defun probe-line-then-choose (capf line column label)
  "Replace the fourth line with LINE, put point at COLUMN and choose LABEL."
  (goto-char (point-min))
  (forward-line 3)
  (delete-region (line-beginning-position) (line-end-position))
  (insert line)
  (move-to-column column)
  (probe-say "chose %s: %s" label (probe-choose capf label)))

(defun probe-choices (capf)
  "The choices the probes make, each on the fourth line."
  (probe-line-then-choose capf "    S.vi" 8 "vias")
  (probe-line-then-choose capf "    S.wi(V) { }" 8 "wires")
  (probe-line-then-choose capf "    x = S.name;" 12 "name")
  (probe-line-then-choose capf "    if (S.vi" 12 "vias"))

(defun probe-parameter-completions (capf)
  "Completes after \"E.\" in a function of its own added at the end, whose
object parameter E is an element, then takes the function away again."
  (goto-char (point-max))
  (let ((start (point)))
    (insert "\nvoid f(UL_ELEMENT E) { E.")
    (dolist (candidate (all-completions "" (nth 2 (funcall capf))))
      (probe-say "parameter completion %s" (substring-no-properties candidate)))
    (delete-region start (point-max))))
